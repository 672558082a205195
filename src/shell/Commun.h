// Helpers shared by the commands of the main window.
#pragma once

#include <QString>

// Text cleaned like a menu caption (first "&", a trailing "..." and ":" and the outer
// blanks removed); a non-empty result gets its first letter upper-cased (a to z only)
// and a form: 0 one blank before and after, 1 "..." appended, 2 " :" appended, 3 "- "
// in front; other forms add nothing.
QString FormatCaption(const QString& Text, int Form);
