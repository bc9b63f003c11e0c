#pragma once

class QLineEdit;

// What accessibility clients (screen readers, any AT-SPI client on the
// desktop) learn of a password field, masked or shown by its eye: that it is a password field,
// and a bullet for each character as its value; never its text, and no text
// interface, so no text-change event of the field carries typed characters
// to them.
namespace MaskedFieldAccessibility {

// Marks a password field as one; its accessible interface is this program's
// from then on. The interface factory is installed once, the first time.
void protect(QLineEdit *field);

} // namespace MaskedFieldAccessibility
