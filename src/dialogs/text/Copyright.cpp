/*
 * Collects the settings of a text band from the controls, previews them and applies them to a
 * picture. Values turns the controls into command values; from there ApplyToImage goes through
 * RunWatermark, which runs the command and hands the host a repeat action, while Appliquer draws
 * straight on a bitmap. Option changes lead to MajApercuTxt, which redraws the preview from the
 * controls and ends in FollowOutsideRule, where the outside box and the opacity field are enabled
 * or disabled. Code that fills the controls without the user's clicks must run InitDialog
 * afterwards, as LoadFromIni does.
 */
#include "dialogs/text/Copyright.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/WatermarkCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/CompUtils.h"
#include "controls/DesignedText.h"
#include "controls/FontUtils.h"
#include "controls/IniControl.h"
#include "controls/MyMsgDlg.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "dialogs/text/AlignGlyph.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/TextStore.h"

TCopyrightForm*& CopyrightForm() { return CommandDialogForm<TCopyrightForm>(); }

namespace {

// Repeat is offered while the background needs no transparency.
constexpr int RepeatWhileBackgroundOpaque = 6;

// What each item of the macro menu inserts, by its Tag.
QString MacroOfTag(int Tag) {
  // The numbers are the tags of the item table in the constructor, which lists them in another
  // order. An unknown tag gives an empty string, so PopupClick would then add at most a space.
  switch (Tag) {
    case 0: return QStringLiteral("<#n>");
    case 1: return QStringLiteral("<#ne>");
    case 2: return QStringLiteral("<#d>");
    case 3: return QStringLiteral("<#w> x <#h>");
    case 4: return QStringLiteral("<#w>");
    case 5: return QStringLiteral("<#h>");
    case 6: return QStringLiteral("Copyright ©");
    default: return QString();
  }
}

// The colour goes through ColorToRGB before its channels are split, because a TColor can also name
// a system colour instead of holding plain channel values.
QColor QtColour(TColor C) {
  const TColor V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

}  // namespace

// Places are given in design units and scaled by Rescale. The controls get their starting values
// before the signals are connected, so no handler runs on a half-built form; MajApercuTxt at the
// end brings the preview and the enabled states in line once.
TCopyrightForm::TCopyrightForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("CopyrightForm"));
  TextId(this, TxtCopyright);

  const auto Place = [this](QWidget* W, const char* Name, int X, int Y) {
    W->setObjectName(QLatin1String(Name));
    W->move(Rescale(X), Rescale(Y));
    // The size is taken from the caption, so the helpers below set the text before they call
    // Place.
    W->adjustSize();
  };
  const auto Label = [this, &Place](const char* Name, const TDesignedText& Text, int X, int Y) {
    auto* L = TextId(new QLabel(this), Text);
    Place(L, Name, X, Y);
    return L;
  };
  const auto Check = [this, &Place](const char* Name, const TDesignedText& Text, int X, int Y, bool On) {
    auto* B = TextId(new QCheckBox(this), Text);
    Place(B, Name, X, Y);
    B->setChecked(On);
    return B;
  };
  const auto Radio = [this, &Place](const char* Name, const TDesignedText& Text, int X, int Y) {
    auto* B = TextId(new QRadioButton(this), Text);
    Place(B, Name, X, Y);
    return B;
  };
  const auto Spin = [this](const char* Name, int Min, int Max, int Value, int X, int Y, int W) {
    auto* S = new TSpinEdit2(this);
    S->setObjectName(QLatin1String(Name));
    S->SetMinValue(Min);
    S->SetMaxValue(Max);
    S->SetValue(Value);
    // Three digits are enough for an opacity of 100; the font size field, which ends at 50, is cut
    // to two digits after it is made.
    S->setMaxLength(3);
    S->setGeometry(Rescale(X), Rescale(Y), Rescale(W), S->height());
    return S;
  };
  const auto Colour = [this](const char* Name, TColor Value, int X, int Y) {
    auto* C = new TColorEdit(this);
    C->setObjectName(QLatin1String(Name));
    C->setGeometry(Rescale(X), Rescale(Y), Rescale(90), Rescale(22));
    C->SetColor(Value);
    C->SetCustomText(TxtOtherColours.Designed());
    return C;
  };
  const auto Speed = [this](const char* Name, int Tag, int X, int Y) {
    auto* B = new QToolButton(this);
    B->setObjectName(QLatin1String(Name));
    B->setCheckable(true);
    // The tag chooses the picture as well as being stored on the button, so both use the same
    // numbering: 0 left, 1 centre, 2 right.
    B->setIcon(AlignGlyph(Tag));
    B->setGeometry(Rescale(X), Rescale(Y), Rescale(23), Rescale(22));
    SetControlTag(B, Tag);
    return B;
  };

  // Font, size and colour.
  LblFont = Label("LblFont", TxtTextFontLabel, 8, 8);
  CmbPolices = new QComboBox(this);
  CmbPolices->setObjectName(QStringLiteral("CmbPolices"));
  CmbPolices->setGeometry(Rescale(8), Rescale(24), Rescale(170), Rescale(22));
  LblTxtSize = Label("LblTxtSize", TxtTextSizeLabel, 186, 8);
  SETxtSize = Spin("SETxtSize", 6, 50, 12, 186, 24, 56);
  SETxtSize->setMaxLength(2);
  PopSize = new QMenu(this);
  PopSize->setObjectName(QStringLiteral("PopSize"));
  // The sizes offered all lie inside the field's range of 6 to 50.
  for (int Size : {8, 10, 12, 14, 18, 24, 30, 36, 48}) PopSize->addAction(QString::number(Size));
  SETxtSize->SetDropDownMenu(PopSize);
  SETxtSize->SetShowDropButton(true);
  LblTxtCol = Label("LblTxtCol", TxtColourLabel, 250, 8);
  EdiTxtColor = Colour("EdiTxtColor", clWhite, 250, 24);

  // Style.
  CBGras = Check("CBGras", TxtTextBold, 8, 54, false);
  CBItalique = Check("CBItalique", TxtTextItalic, 100, 54, false);
  CBSouligne = Check("CBSouligne", TxtTextUnderline, 200, 54, false);

  // Alignment and the preview.
  LblTextAlign = Label("LblTextAlign", TxtTextAlignment, 8, 80);
  SBGauche = Speed("SBGauche", 0, 8, 96);
  SBCentre = Speed("SBCentre", 1, 32, 96);
  SBDroite = Speed("SBDroite", 2, 56, 96);
  // Checkable tool buttons do not exclude each other by themselves; the group keeps exactly one of
  // the three pressed.
  auto* AlignGroup = new QButtonGroup(this);
  for (QAbstractButton* B : {SBGauche, SBCentre, SBDroite}) AlignGroup->addButton(B);
  SBCentre->setChecked(true);
  PnlTxtFond = new TSimplePanel(this);
  PnlTxtFond->setObjectName(QStringLiteral("PnlTxtFond"));
  PnlTxtFond->setGeometry(Rescale(100), Rescale(80), Rescale(240), Rescale(40));
  // The sample text is a child of the coloured panel, so the band's colour shows behind it as it
  // would on the picture.
  PnlTxt = new QLabel(QStringLiteral("AbZ"), PnlTxtFond);
  PnlTxt->setObjectName(QStringLiteral("PnlTxt"));
  PnlTxt->setGeometry(Rescale(4), 1, PnlTxtFond->width() - Rescale(8), PnlTxtFond->height() - 2);
  PnlTxt->setFont(QFont(QStringLiteral("Arial")));

  // Where the band lies.
  RBTop = Radio("RBTop", TxtTop, 8, 130);
  RBCenter = Radio("RBCenter", TxtMarkCentre, 100, 130);
  RBBottom = Radio("RBBottom", TxtBottom, 200, 130);
  auto* PlaceGroup = new QButtonGroup(this);
  for (QAbstractButton* B : {RBTop, RBCenter, RBBottom}) PlaceGroup->addButton(B);
  RBBottom->setChecked(true);

  // Background, outside band, opacity.
  CBTxtFond = Check("CBTxtFond", TxtMarkBackground, 8, 158, true);
  EdiTxtFondColor = Colour("EdiTxtFondColor", clBlack, 100, 156);
  // Outside starts checked, which agrees with the two other starting choices it depends on: a
  // background and the bottom place.
  CBTxtExt = Check("CBTxtExt", TxtOutside, 200, 158, true);
  LblOpacite = Label("LblOpacite", TxtOpacityLabel, 8, 188);
  SEOpacite = Spin("SEOpacite", 10, 100, 100, 100, 184, 56);

  // The text and its macro menu.
  LblText = Label("LblText", TxtTextInput, 8, 214);
  EdiCopyright = new QLineEdit(this);
  EdiCopyright->setObjectName(QStringLiteral("EdiCopyright"));
  EdiCopyright->setGeometry(Rescale(8), Rescale(230), Rescale(306), Rescale(22));
  BtnMenu = new QToolButton(this);
  BtnMenu->setObjectName(QStringLiteral("BtnMenu"));
  BtnMenu->setArrowType(Qt::DownArrow);
  BtnMenu->setGeometry(Rescale(318), Rescale(230), Rescale(22), EdiCopyright->height());
  PopMenu = new QMenu(this);
  PopMenu->setObjectName(QStringLiteral("PopMenu"));
  const struct {
    const char* Name;
    int Tag;
    const TDesignedText& Caption;
  } Items[] = {{"MenuItem7", 6, TxtCopyright},       {"MenuItem1", 0, TxtMarkFileName},
               {"MenuItem2", 1, TxtMarkFileNameExt}, {"MenuItem3", 2, TxtMarkDate},
               {"MenuItem4", 3, TxtMarkWidthHeight}, {"MenuItem5", 4, TxtMarkWidth},
               {"MenuItem6", 5, TxtHeightWord}};
  for (const auto& I : Items) {
    QAction* A = TextId(PopMenu->addAction(QString()), I.Caption);
    A->setObjectName(QLatin1String(I.Name));
    // The tag is copied for the lambda, since the table is local to the constructor and is gone
    // when a menu item is triggered.
    const int Tag = I.Tag;
    connect(A, &QAction::triggered, this, [this, Tag] { PopupClick(Tag); });
  }

  BOk = TextId(new QPushButton(this), TxtOk);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setGeometry(Rescale(176), Rescale(266), Rescale(80), Rescale(25));
  BOk->setDefault(true);
  BAnnuler = TextId(new QPushButton(this), TxtCancel);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  BAnnuler->setGeometry(Rescale(260), Rescale(266), Rescale(80), Rescale(25));
  // Without auto-default this button does not take the Enter key over from OK when it gets the
  // focus.
  BAnnuler->setAutoDefault(false);

  FillFontCombo(CmbPolices);
  SelectDefaultFontItem(CmbPolices);
  SetControlTag(CmbPolices, TagComboText);

  // These buttons report toggled, so changes made by code refresh the preview too. Pressing
  // another alignment toggles two buttons and refreshes twice, which does no harm because the
  // preview is rebuilt from the controls each time.
  for (QAbstractButton* B : {static_cast<QAbstractButton*>(SBGauche), static_cast<QAbstractButton*>(SBCentre),
                             static_cast<QAbstractButton*>(SBDroite), static_cast<QAbstractButton*>(CBGras),
                             static_cast<QAbstractButton*>(CBItalique), static_cast<QAbstractButton*>(CBSouligne)})
    connect(B, &QAbstractButton::toggled, this, [this] { OptionChanged(); });
  connect(CmbPolices, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(); });
  connect(SETxtSize, &TCustomSpinEdit::OnChange, this, [this] { OptionChanged(); });
  connect(EdiTxtColor, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(EdiTxtFondColor, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  // The background, outside and place controls report clicked, which only the user causes. Their
  // handlers check and uncheck one another's boxes, and with this signal those changes do not call
  // the handlers again.
  connect(CBTxtFond, &QCheckBox::clicked, this, [this] { CBTxtFondClick(); });
  connect(CBTxtExt, &QCheckBox::clicked, this, [this] { CBTxtExtClick(); });
  for (QRadioButton* B : {RBTop, RBCenter, RBBottom})
    connect(B, &QRadioButton::clicked, this, [this] { RBPosClick(); });
  connect(BtnMenu, &QToolButton::clicked, this, [this] { BtnMenuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { reject(); });

  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmModal;
  setFixedSize(Rescale(348), Rescale(300));
  MajApercuTxt();
}

QString TCopyrightForm::Text() const { return EdiCopyright->text(); }

// The text is passed with its macros still in place. FileName may stay empty when the values go to
// RunWatermark, which writes the document's own name over it.
TCommandValues TCopyrightForm::Values(const QString& FileName) const {
  TWatermarkSettings S;
  S.Text = EdiCopyright->text();
  S.FontName = CmbPolices->currentText();
  S.Size = SETxtSize->Value();
  S.Color = EdiTxtColor->Color();
  if (CBGras->isChecked()) S.Style |= TFontStyle::fsBold;
  if (CBItalique->isChecked()) S.Style |= TFontStyle::fsItalic;
  if (CBSouligne->isChecked()) S.Style |= TFontStyle::fsUnderline;
  // Left and right are tested and centre is what remains, so the result is centre even if no
  // button is pressed. The place below works the same way, with the bottom as the remainder.
  S.Align = SBGauche->isChecked()   ? TWatermarkAlign::waLeft
            : SBDroite->isChecked() ? TWatermarkAlign::waRight
                                    : TWatermarkAlign::waCenter;
  S.Place = RBTop->isChecked()      ? TWatermarkPlace::wpTop
            : RBCenter->isChecked() ? TWatermarkPlace::wpCenter
                                    : TWatermarkPlace::wpBottom;
  S.Background = CBTxtFond->isChecked();
  S.BackColor = EdiTxtFondColor->Color();
  S.Outside = CBTxtExt->isChecked();
  // A disabled opacity field (outside band) counts as fully opaque.
  S.Opacity = SEOpacite->isEnabled() ? SEOpacite->Value() : 100;
  TCommandValues V(WatermarkCommand.Params);
  SetWatermarkValues(V, S);
  V.SetText("FileName", FileName);
  return V;
}

// The settings make a round trip through the command values, so this path reads the options
// exactly as the command does. It draws directly on the bitmap: no repeat action is registered,
// and OffsetY takes what the drawing returns.
void TCopyrightForm::Appliquer(TBitmap* Bmp, const QString& NomFic) {
  const TCommandValues V = Values(NomFic);
  OffsetY = DrawWatermark(Bmp, nullptr, WatermarkSettingsOf(V), NomFic);
}

QString TCopyrightForm::ExpandMacros(const TBitmap* Bitmap, const QString& FileName) const {
  // Without a bitmap the width and height macros are given 0.
  return ExpandWatermarkMacros(Text(), FileName, WatermarkToday(), Bitmap ? Bitmap->Width() : 0,
                               Bitmap ? Bitmap->Height() : 0);
}

void TCopyrightForm::MajApercuTxt() {
  const bool On = isEnabled();
  QFont F(CmbPolices->currentText().isEmpty() ? QStringLiteral("Arial") : CmbPolices->currentText());
  // A size outside the range is previewed at the nearest limit, 3 as 6 for example, so
  // setPointSize is not handed zero or a negative number.
  F.setPointSize(std::clamp(SETxtSize->Value(), 6, 50));
  F.setBold(CBGras->isChecked());
  F.setItalic(CBItalique->isChecked());
  F.setUnderline(CBSouligne->isChecked());
  PnlTxt->setFont(F);
  QPalette Pal = PnlTxt->palette();
  const QColor TextColour = On ? QtColour(EdiTxtColor->Color()) : palette().color(QPalette::Disabled, QPalette::Text);
  // The colour goes into all three groups so that the label shows it whatever its own state; the
  // grey of a disabled form has already been chosen above.
  for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    Pal.setColor(G, QPalette::WindowText, TextColour);
  PnlTxt->setPalette(Pal);
  if (CBTxtFond->isChecked() && On) {
    PnlTxtFond->SetParentColor(false);
    PnlTxtFond->SetColor(EdiTxtFondColor->Color());
  } else {
    PnlTxtFond->SetParentColor(true);
  }
  const Qt::Alignment H = SBGauche->isChecked() ? Qt::AlignLeft : SBDroite->isChecked() ? Qt::AlignRight
                                                                                         : Qt::AlignHCenter;
  PnlTxt->setAlignment(H | Qt::AlignVCenter);
  // Neither call comes back here: they only set checked and enabled states, and CBTxtFondClick is
  // the click handler that refreshes the preview itself. Keep it so, or the two methods would call
  // each other without end.
  CBTxtExtClick();
  RBPosClick();
}

void TCopyrightForm::OptionChanged() { MajApercuTxt(); }

// An outside band needs the background colour and a band at the top or the bottom: the
// box is enabled only then, and unchecked when it is not.
static void FollowOutsideRule(TCopyrightForm* F) {
  const bool Allowed = F->isEnabled() && F->CBTxtFond->isChecked() && !F->RBCenter->isChecked();
  F->CBTxtExt->setEnabled(Allowed);
  // For example, choosing the centre while Outside is checked disables the box, clears it and
  // gives the opacity field back in the same pass.
  if (!Allowed) F->CBTxtExt->setChecked(false);
  // Read only now, after the box may have been cleared above; an earlier reading would leave the
  // opacity disabled for a band that is no longer outside.
  const bool Outside = F->CBTxtExt->isChecked();
  F->LblOpacite->setEnabled(F->isEnabled() && !Outside);
  F->SEOpacite->setEnabled(F->isEnabled() && !Outside);
}

void TCopyrightForm::CBTxtFondClick() {
  EdiTxtFondColor->setEnabled(CBTxtFond->isChecked() && isEnabled());
  // This must come before the preview. When the background is switched off it clears Outside;
  // otherwise CBTxtExtClick, called from MajApercuTxt, would find Outside still checked and switch
  // the background on again.
  FollowOutsideRule(this);
  MajApercuTxt();
}

void TCopyrightForm::CBTxtExtClick() {
  if (CBTxtExt->isChecked()) {
    // An outside band always has its background colour.
    CBTxtFond->setChecked(true);
  }
  EdiTxtFondColor->setEnabled(CBTxtFond->isChecked() && isEnabled());
  FollowOutsideRule(this);
}

void TCopyrightForm::RBPosClick() { FollowOutsideRule(this); }

void TCopyrightForm::PopupClick(int Tag) {
  QString S = EdiCopyright->text();
  // Macros are appended at the end, not at the cursor, with one space between: "Photo" and tag 2
  // give "Photo <#d>". An empty field gets no leading space.
  if (!S.isEmpty()) S += u' ';
  S += MacroOfTag(Tag);
  EdiCopyright->setText(S);
  EdiCopyright->setFocus();
  EdiCopyright->setCursorPosition(int(S.size()));
}

void TCopyrightForm::BtnMenuClick() {
  PopMenu->popup(BtnMenu->mapToGlobal(QPoint(0, BtnMenu->height())));
}

// Brings everything that depends on the options up to date after the controls were filled from
// stored settings.
void TCopyrightForm::InitDialog() {
  SelectDefaultFontItem(CmbPolices);
  EdiTxtFondColor->setEnabled(CBTxtFond->isChecked() && isEnabled());
  MajApercuTxt();
}

// Controls not named here keep the answer the caller passed in.
void TCopyrightForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The alignment buttons are stored as pressed or not; the menu button is not stored.
  if (Control == SBGauche || Control == SBCentre || Control == SBDroite) Accept = true;
  else if (Control == BtnMenu) Accept = false;
}

// PnlTxt starts as null, which keeps an event that arrives before the preview exists from touching
// controls not yet made.
void TCopyrightForm::changeEvent(QEvent* Event) {
  TMainDialogForm::changeEvent(Event);
  // The batch dialog turns the panel on and off as a whole.
  if (Event->type() == QEvent::EnabledChange && PnlTxt) CBTxtFondClick();
}

void TCopyrightForm::BOkClick() {
  // The number fields are tested by their text, because an emptied field has no number to read.
  // The watermark text is not trimmed, so a text of blanks is accepted.
  if (SETxtSize->text().trimmed().isEmpty() || SEOpacite->text().trimmed().isEmpty() ||
      EdiCopyright->text().isEmpty()) {
    ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK,
               QString());
    return;
  }
  // The dialog is closed first and the command runs afterwards, reading its values from the
  // controls of the closed form.
  CloseOk();
  ApplyToImage(this);
}

void TCopyrightForm::ApplyToImage(QObject* Sender) {
  // Cleared first, so that a run that does nothing leaves no offset from an earlier one.
  OffsetY = 0;
  const TDocument* D = Doc();
  // The height is copied as a number now, because the command may enlarge the background.
  const int Before = D && D->Background() ? D->Background()->Height() : 0;
  if (!RunWatermark(Host(), Context().Active, Values(), Sender, Title)) return;
  // The band's height when it went outside at the top.
  const TCommandValues V = Values();
  // Only a band added above moves the picture: if the background grows from 600 to 640 rows,
  // OffsetY becomes 40. A band below leaves it at 0. The background is asked for again, as the
  // command may have replaced the bitmap.
  if (V.GetInt("Outside") && V.GetInt("Place") == int(TWatermarkPlace::wpTop) && D && D->Background())
    OffsetY = D->Background()->Height() - Before;
}

void TCopyrightForm::SetAsPanel(QWidget* ParentControl, int X, int Y) {
  EmbedAsPanel(ParentControl, X, Y);
  // Deleting the buttons also ends their connections. Both pointers are then null, so code that
  // can run in the panel form must not use them untested.
  delete BOk;
  delete BAnnuler;
  BOk = nullptr;
  BAnnuler = nullptr;
  resize(width(), BtnMenu->y() + BtnMenu->height() + EdiCopyright->x());
  show();
}

void TCopyrightForm::SaveToIni(const QString& FileName) {
  // The options and the file name stay set in the form after the call, so saving and loading each
  // set both for themselves.
  IniOptions = TIniOption::ioValue;
  IniFileName = FileName;
  SaveIniValues();
}

void TCopyrightForm::LoadFromIni(const QString& FileName) {
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  IniFileName = FileName;
  LoadIniValues();
  // The former state of Updating is put back instead of false, so a load inside a larger update
  // does not end that update early.
  const bool Was = Updating;
  Updating = true;
  InitDialog();
  Updating = Was;
}

// Returns false without a document or an image, or when the command does not run; in those cases
// the earlier repeat action stays in place. Without a host the command can still succeed, but
// nothing is registered.
bool RunWatermark(ICommandHost* Host, const IActiveDocument* Active, const TCommandValues& Values, QObject* Sender,
                  const QString& Title) {
  const IActiveDocument* Doc = Active;
  if (!Doc || !Doc->UneImage()) return false;
  TCommandValues V = Values;
  // Set on every run, replacing any name in Values, so a repeat on another picture writes that
  // picture's name.
  V.SetText("FileName", Doc->NomFichier());
  if (!TCommandRunner(Host).RunDocument(WatermarkCommand, V, Sender, {}, Title)) return false;
  if (!Host) return true;
  // The action keeps its own copy of the values, so later changes in the dialog do not alter it.
  // Host and Active are kept as plain pointers and must outlive the registration. Each repeat
  // calls RunWatermark, which registers the action anew.
  Host->DernierFiltre(
      Title, Sender,
      [Host, Active, Values, Title](QObject* S) {
        // Offered for the image of the first run; the one active now must allow it too.
        if (!Active || !OuterDecorationAllowed(Active->Image(), true)) return;
        RunWatermark(Host, Active, Values, S, Title);
      },
      RepeatWhileBackgroundOpaque);
  return true;
}

const std::vector<TCommandDialog>& CopyrightDialogs() {
  // The list is built at the first call and kept for the life of the program.
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog D = FormRow(CopyrightForm(), WatermarkCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage);
    D.Open = [](const TDialogContext& Context) -> QWidget* {
      OpenForm(CopyrightForm(), Context);
      // An empty title leaves the form's present one in place, be it the initial text or the title
      // of an earlier opening. ApplyToImage later passes the same title to the command and the
      // repeat.
      if (!Context.Title.isEmpty()) CopyrightForm()->Title = Context.Title;
      // The window takes the menu item's caption.
      CopyrightForm()->setWindowTitle(CopyrightForm()->Title);
      return CopyrightForm();
    };
    return std::vector<TCommandDialog>{D};
  }();
  return List;
}
