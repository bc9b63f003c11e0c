// The program of a layer's link check: it runs nothing. Linking a library
// whole into it proves that the library calls nothing of a higher layer.
int main()
{
    return 0;
}
