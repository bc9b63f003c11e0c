/*
 * Builds the Preferences dialog, fills it from the stored settings and writes the user's choices
 * back to the store. instance goes through the shared holder to the constructor, which runs
 * Layout, CreateControls and Event_Open in that order because Event_Open sets the check boxes that
 * CreateControls makes. The seven search boxes change only on screen until OK, which sends them to
 * the store in one call and closes the dialog only if that call succeeds. The scrubbing-indicator
 * box is applied and stored at each toggle, except while Event_Open is filling it, which m_opening
 * marks.
 */
#include "search/winPreferences.h"

#include "app/StoreConnection.h"
#include "platform/ControlPlacement.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "search/SearchPane.h"
#include "search/SearchSettings.h"
#include "shared/Pictures.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The holder that instance asks for the window; the lambda passed to its get is what builds a new
// one.
LiveSheet<winPreferences> g_preferences;

// A centred, bold heading placed by name and geometry; its text colour is set to black in the
// label's own palette, so the system colour scheme does not change it.
QLabel *makePreferencesHeading(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = placeControl(new QLabel(text, parent), name, geometry);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(16); // design points as pixels, like the geometry
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QCheckBox *makePreferencesBox(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    return placeControl(new QCheckBox(caption, parent), name, geometry);
}

// Unlike the heading and box helpers, this sets the name and geometry directly instead of going
// through placeControl.
QPushButton *makePreferencesButton(QWidget *parent, const QString &name, const QString &caption,
                                   const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Return and Enter are the window's keys (they press OK).
    Sheet::withoutDefaultHabits(button);
    return button;
}

// Joins a sentence about what failed with the store's reason and gives that reason a final full
// stop. Example: "X could not be saved." and " disk is full " give "X could not be saved. disk is
// full."
QString storeRefusedText(const QString &what, const DatabaseError &error)
{
    QString cause = error.message().trimmed();
    if (!cause.isEmpty() && !cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    return what + QLatin1Char(' ') + cause;
}

} // namespace

winPreferences *winPreferences::instance(SearchPane &owner)
{
    return g_preferences.get([&owner] { return new winPreferences(owner); });
}

// The order matters: Event_Open dereferences the check boxes, which stay null until CreateControls
// has made them.
winPreferences::winPreferences(SearchPane &owner)
    : Sheet(owner.window().windowWidget(),
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , props(owner.properties())
    , m_search(owner)
{
    Layout();
    CreateControls();
    Event_Open();
}

void winPreferences::Layout()
{
    setObjectName(QStringLiteral("winPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    // The window is fixed at Width by Height (389 by 464), so the absolute rectangles in
    // CreateControls always fit; the OK button's bottom edge is at 444.
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);
}

void winPreferences::CreateControls()
{
    LabelTitlePreferences = makePreferencesHeading(this, QStringLiteral("LabelTitlePreferences"),
                                                   QStringLiteral("Preferences"), QRect(20, 8, 349, 20));
    CheckBoxDisplayCardIndicatorScrubbing =
        makePreferencesBox(this, QStringLiteral("CheckBoxDisplayCardIndicatorScrubbing"),
                           QStringLiteral("Display Card Indicator when scrubbing"), QRect(73, 40, 296, 20));
    // Connected before Event_Open sets this box, so that first setChecked can fire toggled;
    // m_opening is what keeps it from storing anything.
    connect(CheckBoxDisplayCardIndicatorScrubbing, &QCheckBox::toggled, this,
            [this] { CheckBoxDisplayCardIndicatorScrubbing_Action(); });

    Canvas1 = new PictureCanvas(this, QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(Pictures::bmpSliderIndicatorCard1());
    Canvas1->setGeometry(136, 72, 117, 19);
    Canvas1->setTakesFocus(false);

    Separator1 = new QFrame(this);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setGeometry(20, 113, 349, 1);

    LabelSearchFields = makePreferencesHeading(this, QStringLiteral("LabelSearchFields"),
                                               QStringLiteral("Search Fields"), QRect(114, 126, 160, 20));
    PushButtonDefault = makePreferencesButton(this, QStringLiteral("PushButtonDefault"), QStringLiteral("Default"),
                                              QRect(102, 158, 80, 20));
    connect(PushButtonDefault, &QPushButton::clicked, this, [this] { PushButtonDefault_Action(); });
    PushButtonAll = makePreferencesButton(this, QStringLiteral("PushButtonAll"), QStringLiteral("All"),
                                          QRect(208, 158, 80, 20));
    connect(PushButtonAll, &QPushButton::clicked, this, [this] { PushButtonAll_Action(); });

    // All seven search boxes share left edge 73, width 158 and height 20; only the top changes, in
    // steps of 32 from 192 down to 384.
    auto searchBox = [this](const char *name, const char *caption, int top) {
        return makePreferencesBox(this, QString::fromLatin1(name), QString::fromLatin1(caption),
                                  QRect(73, top, 158, 20));
    };
    CheckBoxSearchFileNameTF = searchBox("CheckBoxSearchFileNameTF", "File Name", 192);
    CheckBoxSearchCardDataTextTF = searchBox("CheckBoxSearchCardDataTextTF", "Card Data Text", 224);
    CheckBoxSearchPathTF = searchBox("CheckBoxSearchPathTF", "Path", 256);
    CheckBoxSearchCreationDateTF = searchBox("CheckBoxSearchCreationDateTF", "Creation Date", 288);
    CheckBoxSearchModificationDateTF = searchBox("CheckBoxSearchModificationDateTF", "Modification Date", 320);
    CheckBoxSearchTimeZoneTF = searchBox("CheckBoxSearchTimeZoneTF", "Time Zone", 352);
    CheckBoxSearchSecondsFromGMTTF = searchBox("CheckBoxSearchSecondsFromGMTTF", "Seconds from GMT", 384);

    PushButtonOK = makePreferencesButton(this, QStringLiteral("PushButtonOK"), QStringLiteral("OK"),
                                         QRect(155, 424, 80, 20));
    // Marked as the button that Return and Enter press (the window's own keys).
    asDefaultButton(PushButtonOK);
    connect(PushButtonOK, &QPushButton::clicked, this, [this] { PushButtonOK_Action(); });
}

// Pairs each box with the rule name it is stored under, sorted by rule name rather than by screen
// order; OK builds its choices in this order.
QList<winPreferences::SearchBox> winPreferences::searchBoxesInStoringOrder() const
{
    return {
        {CheckBoxSearchCardDataTextTF, QStringLiteral("searchFieldCardDataTextTF")},
        {CheckBoxSearchCreationDateTF, QStringLiteral("searchFieldCreationDateTF")},
        {CheckBoxSearchFileNameTF, QStringLiteral("searchFieldFileNameTF")},
        {CheckBoxSearchModificationDateTF, QStringLiteral("searchFieldModificationDateTF")},
        {CheckBoxSearchPathTF, QStringLiteral("searchFieldPathTF")},
        {CheckBoxSearchSecondsFromGMTTF, QStringLiteral("searchFieldSecondsFromGMTTF")},
        {CheckBoxSearchTimeZoneTF, QStringLiteral("searchFieldTimeZoneTF")},
    };
}

void winPreferences::Event_Open()
{
    // What is stored now; setting the boxes stores nothing.
    m_search.m_loadParameters();
    // Read only after m_loadParameters, so the boxes show what the store holds now.
    const SearchPane::SearchFieldFlags &flags = m_search.searchFieldFlags();
    // setChecked emits toggled whenever the state changes; while this flag is set,
    // CheckBoxDisplayCardIndicatorScrubbing_Action returns at once, so opening never writes the
    // setting back. The search boxes have no toggled handler.
    m_opening = true;
    CheckBoxSearchFileNameTF->setChecked(flags.p_searchFieldFileNameTF);
    CheckBoxSearchCardDataTextTF->setChecked(flags.p_searchFieldCardDataTextTF);
    CheckBoxSearchPathTF->setChecked(flags.p_searchFieldPathTF);
    CheckBoxSearchCreationDateTF->setChecked(flags.p_searchFieldCreationDateTF);
    CheckBoxSearchModificationDateTF->setChecked(flags.p_searchFieldModificationDateTF);
    CheckBoxSearchTimeZoneTF->setChecked(flags.p_searchFieldTimeZoneTF);
    CheckBoxSearchSecondsFromGMTTF->setChecked(flags.p_searchFieldSecondsFromGMTTF);
    CheckBoxDisplayCardIndicatorScrubbing->setChecked(props.showScrubbingIndicator());
    m_opening = false;
}

// Never stores a choice with no field: if all seven boxes are clear, Card Data Text is checked
// first, on screen as well. Example: all clear gives seven choices with only
// searchFieldCardDataTextTF true.
void winPreferences::PushButtonOK_Action()
{
    const QList<SearchBox> boxes = searchBoxesInStoringOrder();
    bool any = false;
    for (const SearchBox &entry : boxes)
        any = any || entry.box->isChecked();
    if (!any)
        CheckBoxSearchCardDataTextTF->setChecked(true);

    // One choice per box, holding its rule name and checked state, for all seven every time,
    // unchanged ones included.
    QList<SearchSettings::FieldChoice> choices;
    for (const SearchBox &entry : boxes)
        choices.append({entry.rule, entry.box->isChecked()});
    try {
        SearchSettings::storeSearchFields(StoreConnection::connected(), choices);
    } catch (const DatabaseError &error) {
        // Nothing was stored; the choice stays on screen to try again.
        Dialogs::message(this, storeRefusedText(QStringLiteral("The search fields could not be saved; none of them "
                                                               "was changed."),
                                                error));
        return;
    }
    // Reached only when the store took all seven choices; a failure returns above and leaves the
    // window open.
    accept();
}

// Only ticks the boxes; nothing is stored until OK.
void winPreferences::PushButtonAll_Action()
{
    for (QCheckBox *box : {CheckBoxSearchFileNameTF, CheckBoxSearchCardDataTextTF, CheckBoxSearchPathTF,
                           CheckBoxSearchCreationDateTF, CheckBoxSearchModificationDateTF, CheckBoxSearchTimeZoneTF,
                           CheckBoxSearchSecondsFromGMTTF})
        box->setChecked(true);
}

// Default searches File Name, Card Data Text and Path and clears the other four; like All, it
// stores nothing by itself.
void winPreferences::PushButtonDefault_Action()
{
    for (QCheckBox *box : {CheckBoxSearchFileNameTF, CheckBoxSearchCardDataTextTF, CheckBoxSearchPathTF})
        box->setChecked(true);
    for (QCheckBox *box : {CheckBoxSearchCreationDateTF, CheckBoxSearchModificationDateTF, CheckBoxSearchTimeZoneTF,
                           CheckBoxSearchSecondsFromGMTTF})
        box->setChecked(false);
}

// Runs on every toggle of the box; a failure to store is reported but undoes neither the tick on
// screen nor the value in props.
void winPreferences::CheckBoxDisplayCardIndicatorScrubbing_Action()
{
    if (m_opening)
        return;
    // In force at once for this run, whatever the store says.
    const bool shown = CheckBoxDisplayCardIndicatorScrubbing->isChecked();
    props.setShowScrubbingIndicator(shown);
    try {
        SearchSettings::storeScrubbingIndicator(StoreConnection::connected(), shown);
    } catch (const DatabaseError &error) {
        Dialogs::message(this, storeRefusedText(QStringLiteral("The card indicator setting could not be saved; it "
                                                               "holds until Tavrel quits."),
                                                error));
    }
}

// Returns true when the key is handled here and false to leave it to others. Return and Enter take
// the same path as clicking OK, so after a store error the window stays open just as it would
// after a click.
bool winPreferences::Event_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Esc) {
        reject(); // the search boxes are not stored
        return true;
    }
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        PushButtonOK_Action();
        return true;
    }
    return false;
}

