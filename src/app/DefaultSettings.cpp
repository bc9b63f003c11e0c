/*
 * Builds the store's built-in defaults from fixed tables. Two arrays of "][" separated lines are
 * split into RuleLine triples by parseRuleLine, through the parse template. The settings list and
 * the cards column list are written out directly. Each of the four list accessors builds its list
 * in a function-local static on its first call and returns a const reference to that same list
 * afterwards. isCardsColumn checks a name against the column list, and no accessor needs another
 * to have been called first.
 */
#include "app/DefaultSettings.h"

#include <QStringList>

namespace {

// Extension ][ type ][ comment
const char *const FileTypeRuleLines[] = {
    "asm            ][     Text     ][    // -- Non-UNIX assembler source file.",
    "asp            ][     Text     ][    // -- Active Server Page.",
    "awk            ][     Text     ][    // -- Awk script.",
    "bat            ][     Text     ][    // -- MS-DOS batch file.",
    "btm            ][     Text     ][    // -- 4DOS batch file.",
    "BTM            ][     Text     ][    // -- 4DOS batch file.",
    "c              ][     Text     ][    // -- C source file.",
    "CPP            ][     Text     ][    // -- C++ source file.",
    "csv            ][     Text     ][    // -- Comma-separated values.",
    "cxx            ][     Text     ][    // -- C++ source file.",
    "CXX            ][     Text     ][    // -- C++ source file.",
    "def            ][     Text     ][    // -- Module definition file.",
    "dpc            ][     Text     ][    // -- Dependency list.",
    "dpj            ][     Text     ][    // -- Project dependency list.",
    "dtd            ][     Text     ][    // -- Document type definition.",
    "dump           ][     Text     ][    // -- Text dump.",
    "dxp            ][     Text     ][    // -- Export list.",
    "ft             ][     Text     ][    // --",
    "h              ][     Text     ][    // -- C header file.",
    "H              ][     Text     ][    // -- C header file.",
    "hrc            ][     Text     ][    // -- Resource header file.",
    "HRC            ][     Text     ][    // -- Resource header file.",
    "htm            ][     Text     ][    // -- HTML document.",
    "html           ][     Text     ][    // -- HTML document.",
    "hxx            ][     Text     ][    // -- C++ header file.",
    "Hxx            ][     Text     ][    // -- C++ header file.",
    "HXX            ][     Text     ][    // -- C++ header file.",
    "idl            ][     Text     ][    // -- Interface definition file.",
    "IDL            ][     Text     ][    // -- Interface definition file.",
    "ih             ][     Text     ][    // --",
    "inc            ][     Text     ][    // -- Include file.",
    "inf            ][     Text     ][    // -- Setup information file.",
    "ini            ][     Text     ][    // -- Settings file.",
    "inl            ][     Text     ][    // -- Inline source file.",
    "ins            ][     Text     ][    // -- Installation script.",
    "java           ][     Text     ][    // -- Java source file.",
    "js             ][     Text     ][    // -- JavaScript source file.",
    "jsp            ][     Text     ][    // -- Java Server Page.",
    "json           ][     Text     ][    // -- JSON data.",
    "l              ][     Text     ][    // -- Lex source file.",
    "ll             ][     Text     ][    // -- Lex source file.",
    "lng            ][     Text     ][    // -- Language strings.",
    "lnx            ][     Text     ][    // -- Linux-specific text.",
    "LOG            ][     Text     ][    // -- Log file.",
    "log            ][     Text     ][    // -- Log file.",
    "lst            ][     Text     ][    // -- List file.",
    "mac            ][     Text     ][    // -- Macro file.",
    "mk             ][     Text     ][    // -- Makefile.",
    "MK             ][     Text     ][    // -- Makefile.",
    "mod            ][     Text     ][    // -- Module file.",
    "NT2            ][     Text     ][    // --",
    "par            ][     Text     ][    // -- Parameter file.",
    "pl             ][     Text     ][    // -- Perl script.",
    "PL             ][     Text     ][    // -- Perl script.",
    "plc            ][     Text     ][    // -- Configuration list.",
    "pld            ][     Text     ][    // -- Product list.",
    "PLD            ][     Text     ][    // -- Product list.",
    "plist          ][     Text     ][    // -- Property list.",
    "pm             ][     Text     ][    // -- Perl module.",
    "pmk            ][     Text     ][    // -- Project makefile.",
    "PRJ            ][     Text     ][    // --",
    "prt            ][     Text     ][    // --",
    "rb             ][     Text     ][    // -- Ruby script.",
    "rc             ][     Text     ][    // -- Resource script.",
    "rtf            ][     Text     ][    // -- Rich text document.",
    "s              ][     Text     ][    // -- UNIX assembler source file.",
    "S              ][     Text     ][    // -- UNIX assembler source file.",
    "sbl            ][     Text     ][    // -- Basic library source.",
    "scp            ][     Text     ][    // -- Setup script.",
    "sh             ][     Text     ][    // -- Shell script.",
    "src            ][     Text     ][    // -- Resource source file.",
    "srs            ][     Text     ][    // -- Resource source file.",
    "SQL            ][     Text     ][    // --",
    "sql            ][     Text     ][    // --",
    "tab            ][     Text     ][    // --",
    "Text           ][     Text     ][    // -- Language text file.",
    "text           ][     Text     ][    // -- Language text file.",
    "txt            ][     Text     ][    // -- Language text file.",
    "TXT            ][     Text     ][    // -- Language text file.",
    "unx            ][     Text     ][    // -- UNIX-specific text.",
    "UNX            ][     Text     ][    // -- UNIX-specific text.",
    "url            ][     Text     ][    // -- Internet shortcut.",
    "W32            ][     Text     ][    // -- Windows-specific text.",
    "xml            ][     Text     ][    // -- XML document.",
    "xrb            ][     Text     ][    // -- Resource bundle source.",
    "y              ][     Text     ][    // -- Yacc source file.",
    "yxx            ][     Text     ][    // -- Yacc source file.",
    "a              ][     Binary   ][    // -- UNIX static library file.",
    "bmp            ][     Binary   ][    // -- Bitmap image.",
    "class          ][     Binary   ][    // -- Java class file.",
    "cmd            ][     Binary   ][    // -- Command file.",
    "cur            ][     Binary   ][    // -- Cursor image.",
    "db             ][     Binary   ][    // -- Database file.",
    "DES            ][     Binary   ][    // -- Encrypted data.",
    "dlg            ][     Binary   ][    // -- Dialog resource.",
    "dll            ][     Binary   ][    // -- Windows dynamic library.",
    "doc            ][     Binary   ][    // -- Word processor document.",
    "DOC            ][     Binary   ][    // -- Word processor document.",
    "docx           ][     Binary   ][    // -- Word processor document.",
    "DOCX           ][     Binary   ][    // -- Word processor document.",
    "don            ][     Binary   ][    // -- Compiled resource.",
    "eng            ][     Binary   ][    // --",
    "exe            ][     Binary   ][    // -- Executable program.",
    "flt            ][     Binary   ][    // -- Filter module.",
    "fmt            ][     Binary   ][    // -- Format file.",
    "font           ][     Binary   ][    // -- Font file.",
    "fp             ][     Binary   ][    // -- Form file.",
    "gif            ][     Binary   ][    // -- graphic",
    "hdb            ][     Binary   ][    // -- Help database.",
    "hdl            ][     Binary   ][    // -- Help index.",
    "hid            ][     Binary   ][    // -- Help id list.",
    "hpp            ][     Binary   ][    // -- Precompiled header.",
    "ico            ][     Binary   ][    // -- Icon image.",
    "ilb            ][     Binary   ][    // -- Image list.",
    "jar            ][     Binary   ][    // -- Java archive.",
    "jnl            ][     Binary   ][    // -- Journal file.",
    "jpg            ][     Binary   ][    // -- graphic",
    "jpeg           ][     Binary   ][    // -- graphic",
    "kdelnk         ][     Binary   ][    // -- Desktop link.",
    "lgt            ][     Binary   ][    // --",
    "lib            ][     Binary   ][    // -- Library file.",
    "lin            ][     Binary   ][    // -- Linker map.",
    "LN3            ][     Binary   ][    // --",
    "lnk            ][     Binary   ][    // -- Windows shortcut.",
    "MacOS          ][     Binary   ][    // --",
    "map            ][     Binary   ][    // -- Linker map.",
    "o              ][     Binary   ][    // -- Object file.",
    "obj            ][     Binary   ][    // -- Object file.",
    "odt            ][     Binary   ][    // -- Office text document.",
    "ODT            ][     Binary   ][    // -- Office text document.",
    "ods            ][     Binary   ][    // -- Office spreadsheet.",
    "ODS            ][     Binary   ][    // -- Office spreadsheet.",
    "pdf            ][     Binary   ][    // -- Portable document.",
    "PDF            ][     Binary   ][    // -- Portable document.",
    "pfa            ][     Binary   ][    // -- PostScript font.",
    "pfb            ][     Binary   ][    // -- PostScript font.",
    "png            ][     Binary   ][    // -- graphic",
    "plf            ][     Binary   ][    // --",
    "pre            ][     Binary   ][    // -- Preprocessed data.",
    "PS             ][     Binary   ][    // -- PostScript document.",
    "ppt            ][     Binary   ][    // -- Presentation.",
    "pptx           ][     Binary   ][    // -- Presentation.",
    "ptr            ][     Binary   ][    // -- Pointer image.",
    "r              ][     Binary   ][    // -- Compiled resource.",
    "rdb            ][     Binary   ][    // -- Registry database.",
    "res            ][     Binary   ][    // -- Compiled resource.",
    "scr            ][     Binary   ][    // -- Screen saver.",
    "sda            ][     Binary   ][    // -- Office drawing.",
    "sdb            ][     Binary   ][    // -- Office database.",
    "sdc            ][     Binary   ][    // -- Office spreadsheet.",
    "sdd            ][     Binary   ][    // -- Office presentation.",
    "sdg            ][     Binary   ][    // -- Office gallery.",
    "sdm            ][     Binary   ][    // -- Office mail.",
    "sds            ][     Binary   ][    // -- Office chart.",
    "sdv            ][     Binary   ][    // -- Office view.",
    "sdw            ][     Binary   ][    // -- Office text document.",
    "sdi            ][     Binary   ][    // -- Office image.",
    "seg            ][     Binary   ][    // -- Segment file.",
    "SEG            ][     Binary   ][    // -- Segment file.",
    "Set            ][     Binary   ][    // --",
    "sgl            ][     Binary   ][    // -- Office master document.",
    "sid            ][     Binary   ][    // -- Sound file.",
    "smf            ][     Binary   ][    // -- Office formula.",
    "sms            ][     Binary   ][    // -- Office message.",
    "so             ][     Binary   ][    // -- UNIX shared library file.",
    "sob            ][     Binary   ][    // -- Office binary.",
    "soc            ][     Binary   ][    // -- Office colour table.",
    "sod            ][     Binary   ][    // -- Office dictionary.",
    "soe            ][     Binary   ][    // -- Office gradient table.",
    "sog            ][     Binary   ][    // -- Office gradient table.",
    "soh            ][     Binary   ][    // -- Office hatch table.",
    "SSLeay         ][     Binary   ][    // --",
    "Static         ][     Binary   ][    // --",
    "TFM            ][     Binary   ][    // -- TeX font metrics.",
    "thm            ][     Binary   ][    // -- Thumbnail image.",
    "tpt            ][     Binary   ][    // --",
    "tsc            ][     Binary   ][    // --",
    "tif            ][     Binary   ][    // -- graphic",
    "tiff           ][     Binary   ][    // -- graphic",
    "ttf            ][     Binary   ][    // -- TrueType font.",
    "TTF            ][     Binary   ][    // -- TrueType font.",
    "urd            ][     Binary   ][    // -- Compiled interface definition.",
    "VMS            ][     Binary   ][    // --",
    "vor            ][     Binary   ][    // -- Office template.",
    "wav            ][     Binary   ][    // -- Sound file.",
    "wmf            ][     Binary   ][    // -- Windows metafile.",
    "xls            ][     Binary   ][    // -- Spreadsheet.",
    "XLS            ][     Binary   ][    // -- Spreadsheet.",
    "xlsx           ][     Binary   ][    // -- Spreadsheet.",
    "XLSX           ][     Binary   ][    // -- Spreadsheet.",
    "xpm            ][     Binary   ][    // -- X pixmap image.",
    "zip            ][     Binary   ][    // -- Zip archive.",
};

// Setting name ][ value ][ cards column
const char *const SearchFieldRuleLines[] = {
    "searchFieldFileNameTF              ][     True    ][    p_fileName",
    "searchFieldCardDataTextTF          ][     True    ][    cardDataText",
    "searchFieldCardDataHexTF           ][     False   ][    cardDataHex",
    "searchFieldPathTF                  ][     True    ][    p_path",
    "searchFieldCreationDateTF          ][     False   ][    p_creationDate",
    "searchFieldModificationDateTF      ][     False   ][    p_modificationDate",
    "searchFieldTimeZoneTF              ][     False   ][    p_timeZone",
    "searchFieldSecondsFromGMTTF        ][     False   ][    p_secondsFromGMT",
};

// Turns a whole rule table into RuleLines in table order. N is deduced from the array reference,
// so the count follows the table as lines are added or removed, with no separate length to keep in
// step.
template <size_t N>
QList<RuleLine> parse(const char *const (&lines)[N])
{
    QList<RuleLine> rules;
    // Reserving N up front lets the loop append without the list growing again. The result has
    // exactly one entry per line, even for a line that parses to empty fields.
    rules.reserve(qsizetype(N));
    // Each literal is decoded as UTF-8 into a QString before it is split.
    for (const char *line : lines)
        rules.append(parseRuleLine(QString::fromUtf8(line)));
    // Callers keep the result in a static, so each table is parsed at most once per run.
    return rules;
}

} // namespace

// Splits on the two-character separator "][" rather than on blanks, so a field may hold spaces.
// Only the padding around each field is trimmed away.
RuleLine parseRuleLine(const QString &line)
{
    // split keeps empty parts by default, so a line that starts with "][" gives an empty first
    // field instead of moving the others left. Parts after the third are dropped below.
    const QStringList fields = line.split(QStringLiteral("]["));
    RuleLine rule;
    // value(i) gives an empty QString when the line has fewer than i+1 parts. So a line without
    // any separator gives a rule whose first field is the whole trimmed line and whose other two
    // are empty. Trace: "asm ][ Text ][ // -- Non-UNIX assembler source file." gives "asm", "Text"
    // and "// -- Non-UNIX assembler source file.".
    rule.first = fields.value(0).trimmed();
    rule.second = fields.value(1).trimmed();
    // For file-type rules the third field keeps the comment marker as part of its text: the "ft"
    // rule's third field is just "// --".
    rule.third = fields.value(2).trimmed();
    return rule;
}

// The list is built on the first call, and C++ initialises the static only once even when several
// threads call at the same time. The reference stays valid until static destruction at exit.
const QList<RuleLine> &defaultFileTypeRules()
{
    // The table has separate lines for letter-case variants, such as "btm" and "BTM", or "hxx",
    // "Hxx" and "HXX". Each becomes its own rule. The Text rules come before the Binary ones
    // because the table is written in that order.
    static const QList<RuleLine> rules = parse(FileTypeRuleLines);
    return rules;
}

// Built the same lazy way from the search-field table.
const QList<RuleLine> &defaultSearchFieldRules()
{
    // Each rule's third field is a column that cardsColumns lists. Its second field is "True" or
    // "False" with exactly that capitalisation, the form Parameters::isTrueExactly accepts as true
    // or not.
    static const QList<RuleLine> rules = parse(SearchFieldRuleLines);
    return rules;
}

// Values are held as text, as the parameters table stores them. "cardFontSize" is "14", which
// Parameters::integer reads back as 14, and "wrapTextTF" is "True" in the stored flag form.
const QList<DefaultSetting> &defaultSettings()
{
    static const QList<DefaultSetting> settings = {
        {QStringLiteral("cardFont"), QStringLiteral("Monaco")},
        {QStringLiteral("cardFontSize"), QStringLiteral("14")},
        {QStringLiteral("winWidth"), QStringLiteral("640")},
        {QStringLiteral("winHeight"), QStringLiteral("400")},
        {QStringLiteral("columnWidths"), QStringLiteral("0,75,250,100%")},
        {QStringLiteral("wrapTextTF"), QStringLiteral("True")},
    };
    return settings;
}

// Lists the same eleven columns as CreateCardsTableSql in the header, in the same order, with
// rowID first. A column added to that statement is not accepted by isCardsColumn until it is also
// added here.
const QStringList &cardsColumns()
{
    // Built once on the first call like the rule lists; the reference handed out stays the same
    // object for the whole run.
    static const QStringList columns = {
        QStringLiteral("rowID"),          QStringLiteral("p_fileName"),         QStringLiteral("p_size"),
        QStringLiteral("p_path"),         QStringLiteral("p_creationDate"),     QStringLiteral("p_modificationDate"),
        QStringLiteral("p_timeZone"),     QStringLiteral("p_secondsFromGMT"),   QStringLiteral("p_fileType"),
        QStringLiteral("cardDataText"),   QStringLiteral("cardDataHex"),
    };
    return columns;
}

// A column name read from a setting passes only if it matches one of the eleven names.
bool isCardsColumn(const QString &name)
{
    // The match ignores letter case, as SQLite does for column names: "P_FILENAME" is accepted as
    // p_fileName, while "p_filename2" or an empty name is refused. The check is a linear scan of
    // eleven entries.
    return cardsColumns().contains(name, Qt::CaseInsensitive);
}
