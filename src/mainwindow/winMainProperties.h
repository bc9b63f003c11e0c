#pragma once

#include <QString>
#include <QtGlobal>

// The main window's properties that more than one part of the program reads
// or writes. State that one part keeps for itself lives in that part's
// controller (search/SearchPane, cardview/CardDisplay, fonts/FontPane, ...).
struct winMainProperties
{
    // The shown card.
    QString p_cardOriginalText;
    QString p_cardNewText;
    // The row id of the card whose text the display put in the areas, 0 when
    // none is shown: the card that writes on "the current card" act on.
    QString p_UI_fileName;
    QString p_UI_size;
    QString p_UI_path;
    QString p_UI_creationDate;
    QString p_UI_modificationDate;
    QString p_UI_timeZone;
    QString p_UI_secondsfromGMT;
    QString p_UI_fileType;
    QString p_UI_cardData;
    // Layout and looks.
    QString p_WrapTextTF;
    int p_WindowSplitterWestIsOpenPosition = 31;
    int p_WindowSplitterWestClosedPosition = 13;
    int p_WindowSplitterWestClosingSnapClosed = 13;
    QString p_BannerMessage = QStringLiteral("OOPS . . .");
    QString p_controlNameWithFocus = QStringLiteral("booger");
    QString p_currentSelectedFont;
    bool p_ListBoxFontsVisibleTF = false;
    qint64 pHideIconToolbar = 0;
    qint64 p_middleSectionTop = 30;
    qint64 p_middleSectionHeight = 303;
    qint64 p_middleSectionLeft = 0;
    // Search and result list.
    bool p_showScrubbingIndicatorTF = false;
    qint64 p_listBoxSearchResultsListIndex = 0;
    qint64 p_listboxSearchResultsListCount = 0;
    // Import, export and upkeep.
    bool p_importingIsRunning = false;
    QString p_statusLine;
    bool p_duplicatesFoundTF = false;
    // Written and never read.
    QString p_fileName;
    bool p_importActive = false;
    bool p_WrapNoWrapButtonPressed = false;
    qint64 p_listBoxSearchResultsRowPtr = 0;
    qint64 pThreadDatabaseVacuumRunning = 0;
};
