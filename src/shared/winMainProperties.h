#pragma once

#include <QString>
#include <QtGlobal>

// The main window's properties that more than one part of the program reads
// or writes. State that one part keeps for itself lives in that part's
// controller (search/SearchPane, cardview/CardDisplay, fonts/FontPane, ...).
struct winMainProperties
{
    // The shown card's text as stored and as edited (its row id, rows view
    // and unsaved flag are the card state's: App::cardState()).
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
    // Layout and looks.
    QString p_WrapTextTF;
    int p_WindowSplitterWestIsOpenPosition = 31;
    int p_WindowSplitterWestClosedPosition = 13;
    int p_WindowSplitterWestClosingSnapClosed = 13;
    QString p_BannerMessage = QStringLiteral("OOPS . . .");
    QString p_controlNameWithFocus = QStringLiteral("booger");
    // Search and result list.
    bool p_showScrubbingIndicatorTF = false;
    // Import, export and upkeep.
    bool p_importingIsRunning = false;
};
