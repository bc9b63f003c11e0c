#pragma once

#include "platform/Sheet.h"
#include <QList>
#include <QString>

class PictureCanvas;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class SearchPane;
class winMainProperties;

// The Preferences window: which card fields the searches look in, and
// whether the card slider shows its read-out while the pointer is over it.
// Modal over the main window; it exists only while shown. Its search boxes
// are stored by OK, all seven in one go; the read-out box is stored at each
// change. It takes no typed text: each box stands for one built-in rule.
class winPreferences : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 389;
    static constexpr int Height = 464;

    // The open window, or a new one over the main window (its Event_Open run).
    static winPreferences *instance(SearchPane &owner);

    // Controls, in tab order from the top.
    QLabel *LabelTitlePreferences = nullptr;
    QCheckBox *CheckBoxDisplayCardIndicatorScrubbing = nullptr;
    PictureCanvas *Canvas1 = nullptr;
    QFrame *Separator1 = nullptr;
    QLabel *LabelSearchFields = nullptr;
    QPushButton *PushButtonDefault = nullptr;
    QPushButton *PushButtonAll = nullptr;
    QCheckBox *CheckBoxSearchFileNameTF = nullptr;
    QCheckBox *CheckBoxSearchCardDataTextTF = nullptr;
    QCheckBox *CheckBoxSearchPathTF = nullptr;
    QCheckBox *CheckBoxSearchCreationDateTF = nullptr;
    QCheckBox *CheckBoxSearchModificationDateTF = nullptr;
    QCheckBox *CheckBoxSearchTimeZoneTF = nullptr;
    QCheckBox *CheckBoxSearchSecondsFromGMTTF = nullptr;
    QPushButton *PushButtonOK = nullptr;

    void Event_Open();
    bool Event_KeyDown(const QString &key) override;
    void PushButtonOK_Action();
    void PushButtonAll_Action();
    void PushButtonDefault_Action();
    void CheckBoxDisplayCardIndicatorScrubbing_Action();

private:
    explicit winPreferences(SearchPane &owner);

    void Layout();
    void CreateControls();

    // A search box and the rule it stands for.
    struct SearchBox
    {
        QCheckBox *box;
        QString rule;
    };
    // In the order OK stores them.
    QList<SearchBox> searchBoxesInStoringOrder() const;

    winMainProperties &props;
    SearchPane &m_search;
    bool m_opening = false;
};
