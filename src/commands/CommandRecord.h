// A command as a record: its values (each declared once, with the name code reads it by,
// its range, default, stored key and the caption of its control), the kind of undo step
// and selection edge it asks for, the condition under which Repeat offers it, where its
// menu item sits, and the pixel routine it runs. A dialog only edits the values of a record
// and asks for a preview or the final pass; the runner (commands/CommandRunner.h) does the
// rest, with or without a window, and RunOnBitmap (commands/RunOnBitmap.h) runs it on a
// plain bitmap. Every built-in record is listed in the registry (commands/CommandRegistry.h).
//
// A new filter is a record plus its routine:
//
//   const TCommandRecord Sepia{"MenuFiltreTeinteSepia", {"GetTrMnuSepia", "Sépia"}, TModifInfo::miFiltre, {}, [](const TCommandPass& P) {
//     GrayScale(P.Bitmap, P.Rect);
//     GammaRGB(P.Bitmap, 1.2, 1.0, 0.5, P.Rect);
//   }};
//
// and one with a value, read by its name:
//
//   const TCommandRecord Noise{"MenuFiltreBruit", {"GetTrMnuAddNoise", "Ajouter du bruit"}, TModifInfo::miFiltre,
//                              {Param("Amount", 1, 150, 30, {"GetTrFmtAmount", "Quantité : %d"})},
//                              [](const TCommandPass& P) { AddNoise(P.Bitmap, P.IntValue("Amount"), P.Rect); }};
//
// Every caption a user sees (the command's, its values' and their items) names the text of
// the program's text store that a language pack gives it ("GetTrMnuAddNoise": the pack's
// getter) beside its French: menus, titles and dialogs find the pack's words by that name
// (TCaption).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "controls/CommandContext.h"
#include "document/ModifInfo.h"
#include "document/SelectionMask.h"
#include "platform/Types.h"

class TBitmap;
class TIniFile;
class TMyImageLayered;
class TUndoItem;
class TCommandRunner;

// A caption a user sees: its French, and the name of its text in the program's text store
// (texts/TextList.h), which a language pack fills: the pack's getter ("GetTrFmtRadius").
// The store's words are found by that name, never by the French wording, so a caption
// reworded here keeps its translation. The name may also put several texts of the store
// together with fixed text between them ("GetTrLblShadows / GetTrLblHighlights") and may
// name a text derived from the pack's ("DerivedHueLabel", extensions/DerivedTexts.h).
// Shown() gives the words of the pack applied (controls/DesignedText.h StoreText), framed as
// the French is (its closing " :" or "...", "<...>" around it); the French without a pack.
// A caption without a name is shown as it is in every language.
struct TCaption {
  const char* Id = nullptr;
  QString French;

  TCaption() = default;
  TCaption(const char* TextId, const char* FrenchText) : Id(TextId), French(QString::fromUtf8(FrenchText)) {}
  TCaption(const char* TextId, QString FrenchText) : Id(TextId), French(std::move(FrenchText)) {}
  // A caption that names no text of the store.
  TCaption(QString FrenchText) : French(std::move(FrenchText)) {}  // NOLINT: a plain text is a caption
  // A name written alike in every language ("Lanczos"), which no pack translates.
  static TCaption Name(QString Text) {
    TCaption C(std::move(Text));
    C.AnyLanguage = true;
    return C;
  }
  bool AnyLanguage = false;

  // The French, where code reads the caption as a text.
  operator const QString&() const { return French; }  // NOLINT
  bool isEmpty() const { return French.isEmpty(); }
  // The caption in the language of the pack applied.
  QString Shown() const;
};

// The captions shown of Captions, in their order.
QStringList ShownCaptions(const std::vector<TCaption>& Captions);

// What kind of control edits a value: a bar or a spin (Number), a box (Flag, 0 or 1), a
// choice among Items (their index), the eight directions of a direction picker (0..7),
// the angle of that picker's direction in degrees, or a line of text (a text written on
// the picture, a font's name), which the values keep beside the numbers.
enum class TParamKind { Number, Flag, Choice, Direction, Angle, Text };

// One value of a command.
struct TCommandParam {
  // The caption of its control ("Rayon : %d pixels").
  TCaption Caption;
  double Min = 0;
  double Max = 0;
  double Default = 0;
  // The key under which the value is stored in its record's section (empty: not stored;
  // see ReadCommandValues).
  QString Key;
  // The name code reads it by ("Radius"), unique within its record.
  const char* Name = "";
  TParamKind Kind = TParamKind::Number;
  // The items of a choice, in the order of their values.
  std::vector<TCaption> Items = {};
  // A bar's tick interval and page step.
  int Tick = 1;
  int Page = 1;
  // A bar's label shows the value divided by Scale ("%.2f" of 10..300 over 100).
  double Scale = 1;
  // The value only says how the others apply (a channel, a range of tones): alone it
  // leaves the picture as it is.
  bool Modifier = false;
  // The default of a text value.
  QString DefaultText = {};
  // The value is a colour (0x00BBGGRR): stored as "#RRGGBB".
  bool Colour = false;
  // A choice stored as one box per item, under these keys in the order of the items: "1"
  // for the chosen one, "0" for the others (instead of its index under Key).
  QStringList ItemKeys = {};
  // Captions worded by the choice named CaptionChoice (an amount by its axis): one for
  // each of its items, in place of Caption.
  const char* CaptionChoice = nullptr;
  std::vector<TCaption> ChoiceCaptions = {};

  // The value has a stored key.
  bool Stored() const { return !Key.isEmpty() || !ItemKeys.isEmpty(); }

  // The same declaration with a bar's tick interval and page step.
  TCommandParam Ticks(int Interval, int PageStep) const;
  // The same declaration shown divided by Divisor.
  TCommandParam Shown(double Divisor) const;
  TCommandParam AsModifier() const;
  // The same declaration stored as a colour ("#RRGGBB"), whatever its range.
  TCommandParam AsColour() const;
  // The same declaration captioned by the item chosen in Choice (see ChoiceCaptions).
  TCommandParam CaptionedBy(const char* Choice, const std::vector<TCaption>& Captions) const;
};

// A value of a record: one of a bar, spin or choice (Min..Max), or of a box (0 or 1).
TCommandParam Param(const char* Name, double Min, double Max, double Default, const TCaption& Caption = {},
                    const QString& Key = QString());
TCommandParam FlagParam(const char* Name, bool Default, const TCaption& Caption = {},
                        const QString& Key = QString());
// A choice among Items, worth the index of the chosen one; Caption titles the group.
TCommandParam ChoiceParam(const char* Name, const std::vector<TCaption>& Items, int Default, const TCaption& Caption = {},
                          const QString& Key = QString());
// One of the eight directions of a direction picker (0..7).
TCommandParam DirectionParam(const char* Name, int Default, const TCaption& Caption = {},
                             const QString& Key = QString());
// The angle in degrees (0..360) of a direction picker's direction.
TCommandParam AngleParam(const char* Name, double Default, const TCaption& Caption = {},
                         const QString& Key = QString());
// A colour (0x00BBGGRR), stored as "#RRGGBB".
TCommandParam ColourParam(const char* Name, TColor Default, const TCaption& Caption = {},
                          const QString& Key = QString());
// A line of text (its number is always 0).
TCommandParam TextParam(const char* Name, const QString& Default, const TCaption& Caption = {},
                        const QString& Key = QString());

// The values of one run of a command, each kept within its range.
class TCommandValues {
 public:
  TCommandValues() = default;
  // Every value at its default.
  explicit TCommandValues(const std::vector<TCommandParam>& Params);
  // The values of another record's run in these declarations: each value Source has by
  // name taken from it, the others at their defaults.
  TCommandValues(const std::vector<TCommandParam>& Params, const TCommandValues& Source);

  int Count() const { return int(FValues.size()); }
  // The declarations the values follow (nullptr for an empty set).
  const std::vector<TCommandParam>* Params() const { return FParams; }
  // The index of the value named Name, -1 when there is none.
  int IndexOf(const char* Name) const;
  // The value at Index (0 outside the list), or named Name (0 when there is none).
  double Get(int Index) const;
  double Get(const char* Name) const { return Get(IndexOf(Name)); }
  int GetInt(int Index) const;
  int GetInt(const char* Name) const { return GetInt(IndexOf(Name)); }
  // Sets a value, limited to its range; false when there is no such value.
  bool Set(int Index, double Value);
  bool Set(const char* Name, double Value) { return Set(IndexOf(Name), Value); }
  // A text value (empty for a value of another kind or none).
  QString Text(int Index) const;
  QString Text(const char* Name) const { return Text(IndexOf(Name)); }
  // Sets a text value; false when there is no text value there.
  bool SetText(int Index, const QString& Text);
  bool SetText(const char* Name, const QString& Text) { return SetText(IndexOf(Name), Text); }
  // Every value back to its default.
  void Reset();
  bool operator==(const TCommandValues& Other) const {
    return FValues == Other.FValues && FTexts == Other.FTexts;
  }

 private:
  const std::vector<TCommandParam>* FParams = nullptr;
  std::vector<double> FValues;
  std::vector<QString> FTexts;
};

// What a routine gets for one pass: the current layer's bitmap and alpha mask, the
// rectangle to work in (layer pixels), the values and the context. A routine that needs
// an untouched source asks for the layer as it was before the command (made only when
// asked for: most routines never need it). Everything a routine reads comes through the
// pass: it never reaches a window.
// What the passes of one preview session keep between them: a picture a routine derives
// from the layer as the session's snapshot has it (a blur it bands by, say), found again
// under the routine's own key, so that moving a bar that does not change it costs no new
// blur. Every pass of a session starts from the snapshot; the dialog that owns the session
// empties the store whenever a new snapshot is taken. A run with no dialog has none. One
// picture is kept at a time.
class TPassCache {
 public:
  TPassCache();
  ~TPassCache();
  TPassCache(const TPassCache&) = delete;
  TPassCache& operator=(const TPassCache&) = delete;

  // The picture kept under Key, or nullptr.
  const TBitmap* Find(const std::string& Key) const;
  // Keeps Bitmap under Key in place of what was kept; answers it.
  const TBitmap* Keep(std::string Key, std::unique_ptr<TBitmap> Bitmap);
  void Clear();

 private:
  std::string FKey;
  std::unique_ptr<TBitmap> FBitmap;
};

struct TCommandPass {
  TBitmap* Bitmap = nullptr;
  TBitmap* Mask = nullptr;
  TRect Rect;
  // The layered image whose current layer Bitmap is (the runner's document); nullptr for
  // a plain bitmap (RunOnBitmap).
  TMyImageLayered* Image = nullptr;
  const TCommandValues* Values = nullptr;
  TCommandContext Context;
  // The sources: the snapshots the document keeps for the undo kind (with undo off too,
  // on a plain bitmap).
  std::function<TBitmap*()> SourceOf;
  std::function<TBitmap*()> SourceMaskOf;
  // The store of the preview session this pass belongs to (nullptr outside one).
  TPassCache* Cache = nullptr;
  // Set by a routine whose work did not happen (an outside filter that refused): the
  // runner then puts the layer back and drops the undo step.
  mutable bool Failed = false;
  // What the user is told of it, when the routine says (empty: nothing is told).
  mutable QString Failure;
  void Fail() const { Failed = true; }
  void Fail(const QString& Why) const {
    Failed = true;
    Failure = Why;
  }

  // The selection the pass works through, as the selection-mask routines read it (its
  // frame, shape and outline, the layer and the undo step): the runner gives the active
  // document's. Empty: no selection is shown, the whole bitmap is the shape.
  std::function<TSelMaskTarget()> SelectionOf;
  // Asks the undo step to keep Region (layer pixels) as it was before the command, for a
  // routine that changes pixels outside the work rectangle. Empty where nothing needs it
  // (a run with no undo step).
  std::function<void(const TRect& Region)> WidenStep;

  // The bitmap and mask as they were before the command (nullptr when not given; the mask
  // may be empty).
  TBitmap* Source() const { return SourceOf ? SourceOf() : nullptr; }
  TBitmap* SourceMask() const { return SourceMaskOf ? SourceMaskOf() : nullptr; }
  // The selection (see SelectionOf); without one, the bitmap and mask with the sources as
  // the step's snapshots, and no frame shown unless the work rectangle is short of the
  // whole bitmap, which then stands for a rectangular selection.
  TSelMaskTarget Selection() const;
  // The layer has a non-empty alpha mask.
  bool HasAlpha() const;
  double Value(int Index) const { return Values ? Values->Get(Index) : 0; }
  double Value(const char* Name) const { return Values ? Values->Get(Name) : 0; }
  int IntValue(int Index) const { return Values ? Values->GetInt(Index) : 0; }
  int IntValue(const char* Name) const { return Values ? Values->GetInt(Name) : 0; }
  QString TextValue(const char* Name) const { return Values ? Values->Text(Name) : QString(); }
};

using TCommandRoutine = std::function<void(const TCommandPass&)>;

// What a whole-document routine tells its undo step: the offset it gave every layer
// above the background and the flip or turn it gave them (see FlipTurnAllLayers), which
// Undo and Redo apply to them again, and how a background it inserted was made.
struct TDocumentOutcome {
  TPoint LayerOffset;
  int Transformation = 0;
  bool TransparentBackground = false;
};

// What a whole-document routine gets: the layered image (it changes the background and
// the layers above it through the document library; the views follow the image's own
// announcements), the values, the context and the background as it was before the
// command (the undo step's snapshot: not given to a step that keeps no pixels).
// KeepLayers asks the undo step to keep every layer above the background too (call it
// before they change; empty when there is no undo step). ReduceColours reduces a
// bitmap to Count colours (2 .. 256) with the flags of platform/ColorReduction.h (rfDither,
// rfWindowsGray, rfWindows20, rfNetscape ...): it brings a resampled background back to
// the image's colour count and makes the indexed-colours mode (empty: nothing is reduced).
using TReduceColours = std::function<void(TBitmap* Bitmap, int Count, int Flags)>;
struct TDocumentPass {
  TMyImageLayered* Image = nullptr;
  const TCommandValues* Values = nullptr;
  TCommandContext Context;
  std::function<TBitmap*()> BackgroundOf;
  std::function<void()> KeepLayers;
  TReduceColours ReduceColours;
  // A picture the command tiles (the canvas's pattern) or places (the assembled clipboard
  // image) and its mask, or nullptr.
  const TBitmap* Pattern = nullptr;
  const TBitmap* PatternMask = nullptr;
  TDocumentOutcome* Outcome = nullptr;
  // The undo step made for the command (nullptr with no undo): a routine notes in it
  // what only it knows (the layers it merges, the visibility it changes).
  std::function<TUndoItem*()> StepOf;
  // The line of text the user gave when the record asks for one (TCommandRecord::Ask).
  QString Answer;
  // The document's selection as the selection-mask routines read it (its frame, shape and
  // outline, the current layer); empty with no document selection (a run with no window
  // on a picture of its own).
  std::function<TSelMaskTarget()> SelectionOf;

  // The document's selection (empty without one). Shown: as it was shown when the command
  // began, for a routine that runs once its step has hidden the frame (the gate asked for
  // one shown).
  TSelMaskTarget Selection(bool Shown = false) const;
  // The background as it was (nullptr when not given).
  TBitmap* Before() const { return BackgroundOf ? BackgroundOf() : nullptr; }
  TUndoItem* Step() const { return StepOf ? StepOf() : nullptr; }
  // The background's bitmap and mask now (the mask may be empty).
  TBitmap* Background() const;
  TBitmap* BackgroundMask() const;
  // The background has a non-empty mask.
  bool RGBA() const;
  double Value(const char* Name) const { return Values ? Values->Get(Name) : 0; }
  int IntValue(const char* Name) const { return Values ? Values->GetInt(Name) : 0; }
  bool Flag(const char* Name) const { return IntValue(Name) != 0; }
  QString TextValue(const char* Name) const { return Values ? Values->Text(Name) : QString(); }
};

using TDocumentRoutine = std::function<void(const TDocumentPass&)>;

// Which runs of a command Edit > Repeat runs again: every run; a run from its menu item
// only (a run from a button or from elsewhere leaves Repeat as it was); none.
enum class TRepeatFrom { rfAny, rfItem, rfNever };

// How a command's undo step and Repeat are titled: by its item's caption, by its parent
// menu's caption, by both joined by a blank, or by the record's own caption whatever its
// item reads (an item worded otherwise than the step it makes).
enum class TCommandTitle { ctItem, ctParent, ctParentItem, ctCaption };

struct TCommandRecord {
  // The object name of its menu item ("MenuFiltreAdoucir"): the item whose caption titles
  // the undo step and Repeat. Also the name the registry finds the record by.
  const char* Item = "";
  // The caption of its menu item, which titles its dialog too; the built-in one is used
  // when no such menu item exists (a run without a window).
  TCaption Caption{};
  // The kind of undo step the command makes.
  TModifInfo UndoKind = TModifInfo::miFiltre;
  std::vector<TCommandParam> Params{};
  TCommandRoutine Routine{};
  // The selection edge the change is kept inside with: 0 sharp, 1 soft, 2 antialiased;
  // below 0 the change is not restricted to the selection's shape.
  int MaskKind = 1;
  // The condition under which Repeat is offered (see TLastFilter).
  int RepeatFlag = 0;
  // The command asks ActionPossible first (commands that a toolbar button starts).
  bool Gated = false;
  // The menu the item sits in and that menu's built-in caption (titles of the kinds
  // ctParent and ctParentItem), and the toolbar button bound to the same command.
  const char* Parent = nullptr;
  TCaption ParentCaption{};
  TCommandTitle Title = TCommandTitle::ctItem;
  const char* Button = nullptr;
  // The button runs the command as its item does: the gate asked for the button, then the
  // item is the sender (Repeat runs the item's command again).
  bool ButtonAsItem = false;
  // Measures before anything is made (the pass is complete but nothing is changed yet):
  // false means there is nothing to do, no undo step, Repeat untouched. Empty: always go on.
  std::function<bool(const TCommandPass&)> Ready{};
  // The undo step is made before Ready measures: a command that then finds nothing to do
  // leaves its step on the list, the pixels unchanged, and Repeat untouched.
  bool StepBeforeReady = false;
  // The step cannot be faded.
  bool NoFade = false;
  // The runs Edit > Repeat runs again (see TRepeatFrom).
  TRepeatFrom RepeatFrom = TRepeatFrom::rfAny;
  // The routine talks with the user in windows of its own (a plug-in): it runs on the
  // window's thread with the window held as by a dialog of its own rather than busy, a
  // failure it gives words to (TCommandPass::Fail) is told as an error, and the window
  // follows whatever fact of the image it changed (its size, its colours).
  bool Interactive = false;
  // The kind of undo step when it depends on the layer or the context (empty: UndoKind).
  std::function<TModifInfo(const TCommandPass&)> UndoKindFor{};

  // A command on the whole document (image size, canvas, turns, colour modes ...): its
  // routine, run instead of Routine, with the undo step of UndoKind made first (after
  // the pass for miInsertBkg, which records the layer inserted). DocumentKindFor, when
  // given, chooses the kind from the pass, DocumentReady as Ready does.
  TDocumentRoutine DocumentRoutine{};
  std::function<TModifInfo(const TDocumentPass&)> DocumentKindFor{};
  std::function<bool(const TDocumentPass&)> DocumentReady{};
  // What the user is told when DocumentReady finds nothing to do (empty: nothing).
  TCaption Refusal{};
  // Edit > Repeat offers a whole-document command again (the commands on one layer
  // always are).
  bool DocumentRepeat = false;
  // The title of its undo step and of Repeat when it is none of its menus' captions (the
  // order submenu's moves are all titled as a move of the layer). Empty: as Title says.
  TCaption StepTitle{};
  // Opens the command's undo step in the runner's place, titled Title: the moves, the new
  // name and the layers panel's switches continue the step on top of the list when it did
  // the same to the same layer (commands/LayerPlaceCommands.h), so that a series of them is
  // given back by one Undo. Empty: a new step of its kind.
  bool (*OpensStep)(TCommandRunner& Runner, const QString& Title) = nullptr;
  // The line of text a whole-document command asks the user for before anything is made
  // (a layer's new name): the prompt, and the text the box starts with. The answer reaches
  // the routine as TDocumentPass::Answer; when the user declines, nothing is made. Empty:
  // nothing is asked.
  TCaption Ask{};
  std::function<QString(const TDocumentPass&)> AskDefault{};

  // The section its values are stored in (the dialogs settings file's section of its
  // dialog, whose values are kept there under each value's Key); nullptr: none.
  const char* Section = nullptr;

  // The edge when it depends on the values (empty: MaskKind).
  std::function<int(const TCommandPass&)> MaskKindFor{};
  // What follows once the change is kept inside the selection's shape: an outline stroked
  // along the selection, a blend over everything that changed. Empty: nothing.
  TCommandRoutine AfterShape{};

  // What a run over many files (the batch) needs to know of the command as one of its steps.
  // It draws from the program's random generator (Rng): the run lets one file at a time
  // draw, from the same start, so that a file comes out the same on any worker.
  bool DrawsRandom = false;
  // The size it gives a W x H picture with Values, checked before it is made (empty: the
  // size stays).
  std::function<void(const TCommandValues& Values, int W, int H, int& NewW, int& NewH)> SizeFor{};
  // The text value that names a pattern file: the run reads the file once and hands the
  // picture to the whole-document routine (TDocumentPass::Pattern). nullptr: none.
  const char* PatternValue = nullptr;
  // It writes the output's file name into the picture (TCommandContext::FileName): from
  // this step on, a file that fails is known by its output's name.
  bool NamesOutput = false;

  // The kind of undo step for this pass.
  TModifInfo UndoKindOf(const TCommandPass& P) const { return UndoKindFor ? UndoKindFor(P) : UndoKind; }
  // The selection edge for this pass.
  int MaskKindOf(const TCommandPass& P) const { return MaskKindFor ? MaskKindFor(P) : MaskKind; }
  TModifInfo UndoKindOf(const TDocumentPass& P) const { return DocumentKindFor ? DocumentKindFor(P) : UndoKind; }
};

// A whole-document command on the current layer or the stack of layers, run from Item
// (in the menu Parent): an undo step of Kind, Routine its work, and Ready the gate that
// refuses, with no step, where the item would not be offered. The change is not kept
// inside the selection's shape.
TCommandRecord LayerDocumentRecord(const char* Item, TCaption Caption, TModifInfo Kind, TDocumentRoutine Routine,
                                   std::function<bool(const TDocumentPass&)> Ready, const char* Parent = "MenuCalque");

// The title a record gives itself: its item's caption, its parent menu's or both, as
// Title asks, in the language of the pack applied and cleaned like a menu caption. It
// titles the record's dialog, and its undo step and Repeat with no window.
QString RecordTitle(const TCommandRecord& Record);

// The title of the record's dialog: its item's caption in the language of the pack
// applied, cleaned like a menu caption (a dialog titled by its menu, as its undo step is,
// takes RecordTitle).
QString DialogTitle(const TCommandRecord& Record);

// The record with its section and the keys of its values, each found by its name: one key
// (the value under it), or one key per item of a choice stored as boxes (see ItemKeys).
// The keys are those its dialog has always used, so that settings files stay valid:
//
//   const TCommandRecord GaussBlurRecord = StoredIn("GaussBlurForm",
//       {{"Radius", {"TBN"}}, {"Alpha", {"CheckBox1"}}, {"Inflate", {"RadioGroup2"}}}, TCommandRecord{...});
struct TStoredKey {
  const char* Name;
  QStringList Keys;
};
TCommandRecord StoredIn(const char* Section, std::initializer_list<TStoredKey> Keys, TCommandRecord Record);

// The stored text of one value (the value at Index of Values, declared by P) in the section
// Section of Ini. Reading keeps the value when its key is absent or unreadable and answers
// false then. A number is written as a number, a colour as "#RRGGBB", an angle as the
// direction (0..7) its picker shows, a text as it is.
bool ReadStoredValue(const TIniFile& Ini, const QString& Section, const TCommandParam& P, int Index,
                     TCommandValues& Values);
void WriteStoredValue(TIniFile& Ini, const QString& Section, const TCommandParam& P, int Index,
                      const TCommandValues& Values);
// The stored values of a record in the section Section of Ini (by default the record's
// own): each value with a key is read (absent or unreadable keys keep the value) or
// written. A batch step or a plug-in finds there the values the user last chose in the
// command's dialog.
void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, const QString& Section,
                       TCommandValues& Values);
void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const QString& Section,
                        const TCommandValues& Values);
void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, TCommandValues& Values);
void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const TCommandValues& Values);
