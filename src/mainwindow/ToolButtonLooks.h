#pragma once

#include <QString>

class QPixmap;

// Which picture a tool button of the main window takes when the pointer
// enters or leaves it and when it gains or loses the focus. Pure: the
// window's handlers gather the state and set what this answers.
namespace ToolButtonLooks {

enum class Button { CardAdd, Save, Import, Export, WrapText, FileInfo, CardDelete };
enum class Event { MouseEnter, MouseExit, FocusReceived, FocusLost };

struct State
{
    bool enabled = true;
    bool cardDirty = false;   // CardState::dirty()
    bool textsDiffer = false; // the card's edited text differs from its stored text
    bool holdsFocus = false;  // winMain::controlNameWithFocus() names the button
    QString wrapMode;         // winMain::wrapText(): "True", "False" or anything else
};

// The picture to show, or nullptr when the button keeps the one it has.
const QPixmap *pictureFor(Button button, Event event, const State &state);

} // namespace ToolButtonLooks
