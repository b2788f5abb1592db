#pragma once

// Has the system's input method ready for the first key of the text field that has the focus. It
// builds its table of compose sequences (dead keys and the like) at the first key a text field
// gets, which keeps that key waiting for milliseconds; asked ahead, while the window waits for the
// user, the table is there when the key comes. Does nothing where the toolkit offers no way to ask.
void PrepareInputMethod();
