#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The main window's properties that more than one part of the program reads
// or writes. State that one part keeps for itself lives in that part's
// controller (search/SearchPane, cardview/CardDisplay, fonts/FontPane, ...).
class winMainProperties
{
public:
    // The shown card's text as stored and as edited (its row id, rows view
    // and unsaved flag are the card state's: App::cardState()).
    const QString &cardOriginalText() const { return p_cardOriginalText; }
    void setCardOriginalText(const QString &value) { p_cardOriginalText = value; }
    const QString &cardNewText() const { return p_cardNewText; }
    void setCardNewText(const QString &value) { p_cardNewText = value; }
    // A key's change, made in place (the text may hold a million characters).
    void replaceInCardNewText(qsizetype from, qsizetype removed, const QString &added)
    {
        p_cardNewText.replace(from, removed, added);
    }

    // The shown card's file information as its labels show it; only the
    // card display writes it.
    const QString &shownFileName() const { return p_UI_fileName; }
    void setShownFileName(const QString &value) { p_UI_fileName = value; }
    const QString &shownSize() const { return p_UI_size; }
    void setShownSize(const QString &value) { p_UI_size = value; }
    const QString &shownPath() const { return p_UI_path; }
    void setShownPath(const QString &value) { p_UI_path = value; }
    const QString &shownCreationDate() const { return p_UI_creationDate; }
    void setShownCreationDate(const QString &value) { p_UI_creationDate = value; }
    const QString &shownModificationDate() const { return p_UI_modificationDate; }
    void setShownModificationDate(const QString &value) { p_UI_modificationDate = value; }
    const QString &shownTimeZone() const { return p_UI_timeZone; }
    void setShownTimeZone(const QString &value) { p_UI_timeZone = value; }
    const QString &shownSecondsFromGMT() const { return p_UI_secondsfromGMT; }
    void setShownSecondsFromGMT(const QString &value) { p_UI_secondsfromGMT = value; }
    const QString &shownFileType() const { return p_UI_fileType; }
    void setShownFileType(const QString &value) { p_UI_fileType = value; }
    // The card data kept beside them: emptied with the card view, and set by
    // nothing else (the search keeps its working text to itself).
    const QString &shownCardData() const { return p_UI_cardData; }
    void setShownCardData(const QString &value) { p_UI_cardData = value; }
    // Empties the file information (not the card data).
    void clearShownFileInfo()
    {
        for (QString *value : {&p_UI_fileName, &p_UI_size, &p_UI_path, &p_UI_creationDate, &p_UI_modificationDate,
                               &p_UI_timeZone, &p_UI_secondsfromGMT, &p_UI_fileType})
            value->clear();
    }

    // Layout and looks: the wrap switch ("True" or "False"), the list pane's
    // splitter positions, the banner's text, the control that had the focus.
    const QString &wrapText() const { return p_WrapTextTF; }
    void setWrapText(const QString &value) { p_WrapTextTF = value; }
    int westSplitterOpenPosition() const { return p_WindowSplitterWestIsOpenPosition; }
    int westSplitterClosedPosition() const { return p_WindowSplitterWestClosedPosition; }
    void setWestSplitterClosedPosition(int value) { p_WindowSplitterWestClosedPosition = value; }
    int westSplitterSnapClosedPosition() const { return p_WindowSplitterWestClosingSnapClosed; }
    void setWestSplitterSnapClosedPosition(int value) { p_WindowSplitterWestClosingSnapClosed = value; }
    const QString &bannerMessage() const { return p_BannerMessage; }
    // The banner's text, with the lines (counted from 0 at its line breaks)
    // that it keeps first where it cannot show them all: by default its first
    // and its last.
    void setBannerMessage(const QString &value, const QList<int> &keep = {})
    {
        p_BannerMessage = value;
        p_bannerKeep = keep;
    }
    const QList<int> &bannerKeep() const { return p_bannerKeep; }
    // The banner's text that tells an outcome the user must know (an
    // import's summary): while the banner shows it, no notice replaces it.
    const QString &outcomeBanner() const { return p_outcomeBanner; }
    void setOutcomeBanner(const QString &value) { p_outcomeBanner = value; }
    const QString &controlNameWithFocus() const { return p_controlNameWithFocus; }
    void setControlNameWithFocus(const QString &value) { p_controlNameWithFocus = value; }

    // Whether the slider shows the scrubbing indicator (Preferences), and
    // whether an import is running.
    bool showScrubbingIndicator() const { return p_showScrubbingIndicatorTF; }
    void setShowScrubbingIndicator(bool value) { p_showScrubbingIndicatorTF = value; }
    bool importingIsRunning() const { return p_importingIsRunning; }
    void setImportingIsRunning(bool value) { p_importingIsRunning = value; }
    // An import says itself that the store is busy: during its walk (it
    // meets the busy store at its next step), and after a walk that ended
    // on it while its outcome is on the banner. A card display that finds
    // the store busy meanwhile does not say it again.
    bool importTellsBusy() const { return p_importTellsBusy; }
    void setImportTellsBusy(bool value) { p_importTellsBusy = value; }

private:
    QString p_cardOriginalText;
    QString p_cardNewText;
    QString p_UI_fileName;
    QString p_UI_size;
    QString p_UI_path;
    QString p_UI_creationDate;
    QString p_UI_modificationDate;
    QString p_UI_timeZone;
    QString p_UI_secondsfromGMT;
    QString p_UI_fileType;
    QString p_UI_cardData;
    QString p_WrapTextTF;
    int p_WindowSplitterWestIsOpenPosition = 31;
    int p_WindowSplitterWestClosedPosition = 13;
    int p_WindowSplitterWestClosingSnapClosed = 13;
    QString p_BannerMessage = QStringLiteral("OOPS . . .");
    QList<int> p_bannerKeep;
    QString p_outcomeBanner;
    QString p_controlNameWithFocus = QStringLiteral("booger");
    bool p_showScrubbingIndicatorTF = false;
    bool p_importingIsRunning = false;
    bool p_importTellsBusy = false;
};
