/*
 * Gives marked line edits an accessible interface that reports a password role and, as its value,
 * one bullet per character. protect marks a field by property and installs the factory on its
 * first call; maskedFieldFactory then serves only marked QLineEdits and returns null for every
 * other object.
 */
#include "password/MaskedFieldAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

const char ProtectedProperty[] = "tavrelMaskedPasswordField";

class MaskedFieldInterface : public QAccessibleWidget
{
public:
    explicit MaskedFieldInterface(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            const auto *field = static_cast<const QLineEdit *>(widget());
            // The text "abc" yields three bullets; only the length is exposed.
            return QString(field->text().size(), QChar(0x2022));
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.passwordEdit = true;
        state.editable = true;
        state.focusable = true;
        return state;
    }
};

QAccessibleInterface *maskedFieldFactory(const QString &, QObject *object)
{
    auto *field = qobject_cast<QLineEdit *>(object);
    if (field && field->property(ProtectedProperty).toBool())
        return new MaskedFieldInterface(field);
    return nullptr;
}

} // namespace

namespace MaskedFieldAccessibility {

void protect(QLineEdit *field)
{
    // A static local's initializer runs once, so later calls only set the property.
    static const bool installed = [] {
        QAccessible::installFactory(maskedFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
    field->setProperty(ProtectedProperty, true);
}

} // namespace MaskedFieldAccessibility
