#pragma once

#include <QString>

// One snippet. Code handed out by the store always has CR LF line breaks.
struct TSnippet {
    QString Name;
    QString Code;
};
