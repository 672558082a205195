// Every registered command speaks the English pack: its caption (its menu item's, its
// dialog's title, its undo step's), the captions of its values and the items of its
// choices each name a text of the store that the pack gives in English. A caption found
// by its French wording, or not at all, would lose its English the day it is reworded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandRecord.h"
#include "commands/CommandRegistry.h"
#include "extensions/DerivedTexts.h"
#include "extensions/StoreTextFinder.h"
#include "extensions/LoadDLLTranslation.h"
#include "platform/ProgramState.h"

namespace {

// The caption's fault, or an empty text: no text of the store named, a name the pack has
// no text for, or a text still in French (a letter English does not write).
std::string CaptionFault(const TCaption& C) {
  if (C.French.trimmed().isEmpty() || C.AnyLanguage) return {};
  const std::string Where = "\"" + C.French.toStdString() + "\"";
  if (!C.Id) return Where + " names no text of the store";
  const QString English = StoreTextById(C.Id, C.French);
  if (English.isEmpty()) return Where + " names " + C.Id + ", which the pack does not give";
  static const QString FrenchLetters = QString::fromUtf8("éèêëàâçîïôûùœÉÈÊÀÂÇÎÔ");
  if (English == C.French)
    for (const QChar L : English)
      if (FrenchLetters.contains(L)) return Where + " names " + C.Id + ", which the pack gives in French";
  return {};
}

// The faults of the records' captions, each with the record's item.
std::vector<std::string> CaptionFaults(const std::vector<const TCommandRecord*>& Records) {
  std::vector<std::string> Faults;
  const auto Check = [&Faults](const TCommandRecord& R, const std::string& What, const TCaption& C) {
    if (const std::string F = CaptionFault(C); !F.empty()) Faults.push_back(std::string(R.Item) + " " + What + ": " + F);
  };
  for (const TCommandRecord* R : Records) {
    if (R->Caption.French.isEmpty()) Faults.push_back(std::string(R->Item) + " has no caption");
    Check(*R, "caption", R->Caption);
    for (const TCommandParam& P : R->Params) {
      Check(*R, std::string("value ") + P.Name, P.Caption);
      for (const TCaption& Item : P.Items) Check(*R, std::string("item of ") + P.Name, Item);
      for (const TCaption& Worded : P.ChoiceCaptions) Check(*R, std::string("worded caption of ") + P.Name, Worded);
    }
  }
  return Faults;
}

class RecordCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(LoadTranslationLibrary(QString::fromLocal8Bit(GW_LANGPACK_FILE)));
    LanguageLoaded = true;
    ComposeDerivedTexts();
    InstallStoreTextFinder();
  }
  void TearDown() override { ResetProgramState(); }
};

TEST_F(RecordCaptions, EveryRegisteredCommandNamesItsEnglishTexts) {
  const std::vector<const TCommandRecord*> Records = RegisteredCommands();
  ASSERT_GT(Records.size(), 100u);
  for (const std::string& F : CaptionFaults(Records)) ADD_FAILURE() << F;
}

TEST_F(RecordCaptions, ACaptionWithoutItsTextIsCaught) {
  auto Toy = std::make_shared<TCommandRecord>();
  Toy->Item = "MenuToyCaptions";
  Toy->Caption = QStringLiteral("Jouet");
  Toy->Params = {Param("Amount", 0, 10, 1, {"GetTrNoSuchText", "Quantité : %d"}),
                 ChoiceParam("Mode", {{"GetTrLblNone", "Aucun"}, QStringLiteral("Léger")}, 0, {"GetTrMnuMode", "Mode"}),
                 FlagParam("Same", false, {"GetTrMnuMinimum", "Minimum"})};
  RegisterCommand(Toy);
  std::vector<std::string> Faults;
  for (const std::string& F : CaptionFaults(RegisteredCommands()))
    if (F.rfind("MenuToyCaptions", 0) == 0) Faults.push_back(F);
  EXPECT_EQ(Faults, (std::vector<std::string>{
                        "MenuToyCaptions caption: \"Jouet\" names no text of the store",
                        "MenuToyCaptions value Amount: \"Quantité : %d\" names GetTrNoSuchText, which the pack does not give",
                        "MenuToyCaptions item of Mode: \"Léger\" names no text of the store",
                    }));
  EXPECT_TRUE(UnregisterCommand(u"MenuToyCaptions"));
}

// The words a caption's name finds: one text or several put together, framed as the
// French is, formats only with their placeholders.
TEST_F(RecordCaptions, ANameFindsItsTextFramedAsTheFrenchIs) {
  const struct {
    const char* Id;
    const char* French;
    const char* English;
  } Cases[] = {
      {"GetTrFmtRadius", "Rayon : %d pixels", "Radius : %d pixels"},
      // The store's " :" goes, the French one stays.
      {"GetTrLblWidth", "Epaisseur :", "Width :"},
      {"GetTrLblWidth", "Epaisseur", "Width"},
      {"GetTrMnuSelContract", " Contracter ", " Contract "},
      // The name of a read-out; the word before a designed format.
      {"GetTrFmtBrightness", "Luminosité", "Brightness"},
      {"GetTrLblChannelRed", "Rouge : %d%%", "Red : %d%%"},
      // Several texts with fixed text between them.
      {"GetTrLblShadows / GetTrLblHighlights", "Tons sombres / Tons clairs", "Shadows / Highlights"},
      {"GetTrLblContour 3D", "Contour 3D...", "Contours 3D..."},
      // "<...>" stays around a text that has none.
      {"GetTrLblAuto", "<Automatique>", "<Automatic>"},
      // A format with other placeholders, an unknown name: nothing.
      {"GetTrFmtRadius", "Rayon : %d %d", ""},
      {"GetTrNoSuchText", "Rien", ""},
      {"GetTrNoSuchText / GetTrLblShadows", "Rien / Tons sombres", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Id);
    EXPECT_EQ(StoreTextById(C.Id, QString::fromUtf8(C.French)).toStdString(), C.English);
    // A caption shows them, or its French when there are none.
    EXPECT_EQ(TCaption(C.Id, C.French).Shown().toStdString(), *C.English ? C.English : C.French);
  }
}

TEST(RecordCaptionsWithoutPack, ACaptionShowsItsFrench) {
  ResetProgramState();
  InstallStoreTextFinder();
  const TCaption C{"GetTrFmtRadius", "Rayon : %d pixels"};
  EXPECT_EQ(C.Shown().toStdString(), "Rayon : %d pixels");
  ResetProgramState();
}

}  // namespace
