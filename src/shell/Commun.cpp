#include "shell/Commun.h"

#include "controls/FoncUtils.h"

QString FormatCaption(const QString& Text, int Form) {
  QString S = CleanMenuCaption(Text);
  if (S.isEmpty()) return S;
  if (S[0] >= u'a' && S[0] <= u'z') S[0] = QChar(S[0].unicode() - u'a' + u'A');
  switch (Form) {
    case 0:
      return u' ' + S + u' ';
    case 1:
      return S + QStringLiteral("...");
    case 2:
      return S + QStringLiteral(" :");
    case 3:
      return QStringLiteral("- ") + S;
    default:
      return S;
  }
}
