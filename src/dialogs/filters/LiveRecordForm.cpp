/*
 * Creates the labels, buttons and live box of the designed dialogs as children of the form, so
 * that Qt deletes them with it.
 */
#include "dialogs/filters/LiveRecordForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "controls/DesignedText.h"
#include "texts/CommonTexts.h"

QLabel* NewLiveFormLabel(TMainDialogForm* Form, const char* Name, const QString& Text, int X, int Y) {
  auto* L = new QLabel(Text, Form);
  L->setObjectName(QLatin1String(Name));
  L->move(Form->Rescale(X), Form->Rescale(Y));
  // Only the position is scaled; the size follows the text.
  L->adjustSize();
  return L;
}

QPushButton* NewLiveFormButton(TMainDialogForm* Form, const char* Name, const QString& Text, int X, int Y, int W) {
  auto* B = new QPushButton(Text, Form);
  B->setObjectName(QLatin1String(Name));
  // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would then
  // take Enter.
  B->setAutoDefault(false);
  B->setGeometry(Form->Rescale(X), Form->Rescale(Y), Form->Rescale(W), Form->Rescale(25));
  return B;
}

QCheckBox* NewLiveBox(TMainDialogForm* Form, int X, int Y) {
  auto* B = TextId(new QCheckBox(TxtDirectPreview.Designed(), Form), TxtDirectPreview);
  B->setObjectName(QStringLiteral("CBPreview"));
  B->move(Form->Rescale(X), Form->Rescale(Y));
  B->adjustSize();
  return B;
}

