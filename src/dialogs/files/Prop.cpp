/*
 * Shows an image's information text, its Exif and IPTC tags and its comment on three tabs, and
 * writes them to a text file. ReadData puts everything into the widgets; ReadDataFromFile first
 * gets the tags of a file on disk through the shared OptionsOE, then takes the same path. The
 * export reads the tag and comment editors back, and hiding the box empties them, so the box has
 * to be filled again before it is next shown. An edited comment reaches the active image through
 * BSaveCommentClick, not through the OK button.
 */
#include "dialogs/files/Prop.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>

#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "platform/FileIO.h"
#include "texts/CommonTexts.h"
#include "texts/FileTexts.h"
#include "texts/TextStore.h"

TPropForm*& PropForm() { return CommandDialogForm<TPropForm>(); }

TPropForm::TPropForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("PropForm"));
  TextId(this, TxtFilePropertiesTitle);
  PgControl = Named(this, "PgControl", new QTabWidget);
  PgControl->setGeometry(8, 8, 434, 325);
  TshInfos = new QWidget;
  TshInfos->setObjectName(QStringLiteral("TshInfos"));
  LblImage = Named(TshInfos, "LblImage", new QLabel);
  LblImage->setGeometry(8, 8, 410, 280);
  LblImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblImage->setTextFormat(Qt::PlainText);
  PgControl->addTab(TshInfos, QString());
  TshMetadata = new QWidget;
  TshMetadata->setObjectName(QStringLiteral("TshMetadata"));
  MemMetadata = Named(TshMetadata, "MemMetadata", new QPlainTextEdit);
  MemMetadata->setReadOnly(true);
  MemMetadata->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemMetadata->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemMetadata->setGeometry(4, 4, 420, 286);
  PgControl->addTab(TshMetadata, QString());
  TshComment = new QWidget;
  TshComment->setObjectName(QStringLiteral("TshComment"));
  MemComment = Named(TshComment, "MemComment", new QPlainTextEdit);
  MemComment->setGeometry(4, 4, 420, 246);
  PgControl->addTab(TshComment, QString());
  // The tabs were added without titles; this list has to follow the order of the addTab calls
  // above.
  SetItemTexts(PgControl, {TxtFilePictureTab, TxtFileMetadataTab, TxtFileCommentTab});
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BOk->setGeometry(362, 345, 80, 26);
  BExport = TextId(Named(this, "BExport", new QPushButton), TxtExport);
  BExport->setGeometry(8, 345, 80, 26);
  BSaveComment = TextId(Named(TshComment, "BSaveComment", new QPushButton), TxtFileValidate);
  BSaveComment->setGeometry(4, 258, 80, 26);
  connect(BOk, &QPushButton::clicked, this, [this] { CloseOk(); });
  // The export can fail while writing. The exception is turned into a message here because Qt does
  // not support exceptions leaving a slot.
  connect(BExport, &QPushButton::clicked, this, [this] {
    try {
      BExportClick();
    } catch (const std::exception& E) {
      ShowMsgDlg(QString::fromUtf8(E.what()), mtError, mbOK, QString());
    }
  });
  connect(BSaveComment, &QPushButton::clicked, this, [this] { BSaveCommentClick(); });
  // textChanged also fires when code sets the text, so the read-only test keeps the button
  // disabled for a comment that cannot be changed.
  connect(MemComment, &QPlainTextEdit::textChanged, this, [this] {
    if (!MemComment->isReadOnly()) BSaveComment->setEnabled(true);
  });
  OkButton = BOk;
  // One button serves both roles: closing has nothing to undo, as a comment is stored by its own
  // button.
  CancelButton = BOk;
  // Only the position is remembered.
  IniOptions = TIniOption::ioPosition;
  DialogMode = TMainDialogMode::dmModal;
  setFixedSize(450, 381);
}

void TPropForm::ReadData(const QString& FileName, const QString& ImgInfos, const TMetadata& Metadata,
                         bool CanChangeComment) {
  NomFichier = FileName;
  FInfos = ImgInfos;
  PgControl->setCurrentIndex(0);
  // The text breaks its lines with carriage returns, which a label does not break at.
  LblImage->setText(QString(ImgInfos).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
  MemMetadata->clear();
  QStringList Lines;
  // The tag text needs the image-file library; the comment further down is read without this
  // condition.
  if (FreeImageLoaded()) {
    if (HasExif(Metadata)) {
      Lines << QStringLiteral("--- %1 ---").arg(GetTrLblExif);
      // Walks the Exif models by number, both ends included, so the constants from mdExifMain to
      // mdInterop must stay consecutive.
      for (int Model = mdExifMain; Model <= mdInterop; ++Model) MetadataToStrings(Metadata, Model, &Lines, false);
    }
    if (HasIptc(Metadata)) {
      // The blank line separates the two sections; with IPTC tags alone the text starts directly
      // with its heading.
      if (!Lines.isEmpty()) Lines << QString();
      Lines << QStringLiteral("--- %1 ---").arg(GetTrLblIptc);
      MetadataToStrings(Metadata, mdIptc, &Lines, false);
    }
  }
  MemMetadata->setPlainText(Lines.join(u'\n'));
  PgControl->setTabVisible(PgControl->indexOf(TshMetadata), !Lines.isEmpty());
  const QString Comment = GetMetadataComment(Metadata);
  MemComment->setReadOnly(!CanChangeComment);
  MemComment->setPlainText(Comment);
  // Must come after setPlainText, whose textChanged signal has just enabled the button when the
  // comment is editable.
  BSaveComment->setEnabled(false);
  BSaveComment->setVisible(CanChangeComment);
  // An editable comment keeps its tab even when empty, so that one can be typed; a read-only one
  // gets a tab when it has text.
  PgControl->setTabVisible(PgControl->indexOf(TshComment), CanChangeComment || !Comment.isEmpty());
}

// Probing leaves the file's tags and comment in OptionsOE. Error messages are switched off for the
// probe, and the previous setting is put back rather than assumed to be off. Without metadata the
// shared state is cleared instead, so that tags left by an earlier file do not show up under this
// one.
void TPropForm::ReadDataFromFile(const QString& FileName, const QString& ImgInfos, bool HasMetadata) {
  if (HasMetadata) {
    const bool Quiet = OptionsOE.DisableErrorMsg;
    OptionsOE.DisableErrorMsg = true;
    ProbeImageFile(FileName);
    OptionsOE.DisableErrorMsg = Quiet;
  } else {
    ClearLastFileMetadata();
  }
  // A comment in the tags wins over XComment, which fills in when the tags have none.
  TMetadata M = OptionsOE.XMetadata;
  // A comment the reader found outside the tags (PNG and GIF text) shows as well.
  if (!OptionsOE.XComment.isEmpty() && GetMetadataComment(M).isEmpty()) SetMetadataComment(M, OptionsOE.XComment);
  ReadData(FileName, ImgInfos, M, false);
  // The widgets hold the text by now, so the shared tags can be dropped before other code takes
  // them for its own file's.
  if (HasMetadata) ClearLastFileMetadata();
}

bool TPropForm::MetadataTabVisible() const { return PgControl->isTabVisible(PgControl->indexOf(TshMetadata)); }
bool TPropForm::CommentTabVisible() const { return PgControl->isTabVisible(PgControl->indexOf(TshComment)); }

// Places the button as far from the page's bottom as from its left edge, once the page has its
// real height. With the fallback height of 290, a button 26 high and a left edge of 8, it goes to
// y = 290 - 26 - 8 = 256.
void TPropForm::showEvent(QShowEvent* Event) {
  TMainDialogForm::showEvent(Event);
  const int Left = BExport->x();
  const int H = TshComment->height() > 0 ? TshComment->height() : 290;
  BSaveComment->move(Left, H - BSaveComment->height() - Left);
}

// A spontaneous hide, such as minimising, keeps the texts, since the box comes back without being
// filled again. Signals are blocked while the comment is cleared so that its textChanged handler
// does not enable the save button.
void TPropForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous()) {
    MemMetadata->clear();
    MemComment->blockSignals(true);
    MemComment->clear();
    MemComment->blockSignals(false);
  }
  TMainDialogForm::hideEvent(Event);
}

void TPropForm::BSaveCommentClick() {
  const QString Text = ControlCharsToSpaces(MemComment->toPlainText()).trimmed();
  IActiveDocument* S = Context().Active;
  if (TMyImageLayered* Img = S ? S->Image() : nullptr) SetDocumentComment(Img, Text);
  // The editor takes the cleaned text, so it shows what was handed to the image; blocked signals
  // keep this from counting as a new edit.
  MemComment->blockSignals(true);
  MemComment->setPlainText(Text);
  MemComment->blockSignals(false);
  if (OnCommentSaved) OnCommentSaved();
  BSaveComment->setEnabled(false);
}

QStringList TPropForm::ExportLines() const {
  QStringList Lines{windowTitle()};
  // The information text is three paragraphs; the first two are exported.
  const QStringList Info = QString(FInfos).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
  int Paragraph = 0;
  bool InBlank = false;
  for (const QString& L : Info) {
    // A run of blank lines counts as one break, thanks to InBlank. For "A", "", "", "B", "", "C",
    // Paragraph is 0 at A, 1 at B and 2 at C, where the loop stops; A and B are exported with no
    // blank line between them. A blank line at the very start counts as a break too.
    if (L.trimmed().isEmpty()) {
      if (!InBlank) ++Paragraph;
      InBlank = true;
      continue;
    }
    InBlank = false;
    if (Paragraph >= 2) break;
    Lines << L;
  }
  if (!MemMetadata->toPlainText().isEmpty()) {
    Lines << QString() << PgControl->tabText(PgControl->indexOf(TshMetadata));
    Lines << MemMetadata->toPlainText().split(u'\n');
  }
  // Taken from the editor, so a comment typed but not yet saved is exported as well.
  if (!MemComment->toPlainText().isEmpty()) {
    Lines << QString() << PgControl->tabText(PgControl->indexOf(TshComment));
    Lines << MemComment->toPlainText().split(u'\n');
  }
  return Lines;
}

bool TPropForm::BExportClick() {
  const QFileInfo Info(NomFichier);
  // completeBaseName drops just the last suffix: "photo.v2.jpg" proposes "photo.v2.txt".
  const QString Proposed = Info.completeBaseName().isEmpty() ? QStringLiteral(".txt") : Info.completeBaseName() + QStringLiteral(".txt");
  const IFolders* S = Context().Folders;
  const QString Target = SaveTypeDialog(Proposed, QString(), S ? S->EnregistrerDir() : QString(), windowTitle());
  if (Target.isEmpty()) return false;
  // Lines end in CR LF, the last one included, and the file is UTF-8.
  QString Text = ExportLines().join(QStringLiteral("\r\n"));
  Text += QStringLiteral("\r\n");
  WriteBytesSafely(Target, Text.toUtf8());
  return true;
}
