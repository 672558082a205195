// The filter dialogs store their values through their records: a record names its dialog's
// section and the key of each value (the names the dialog's controls have always been
// stored under), so a dialogs settings file written before stays valid, and a batch step
// or a plug-in finds the user's last values through the record (ReadCommandValues).
#include <QFile>
#include <QSlider>
#include <cstring>
#include <functional>
#include <map>

#include "FilterFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/ToneRangeCommands.h"
#include "dialogs/filters/ColorConv.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/FiltreDiv.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/Trapez.h"
#include "dialogs/filters/TubeDlg.h"
#include "dialogs/filters/VC.h"
#include "dialogs/filters/WBalance.h"
#include "platform/IniFiles.h"

namespace {

struct TDialogCase {
  const char* Name;
  std::function<TFilterNForm*()> Make;
};

template <class T>
TDialogCase Case(const char* Name) {
  return {Name, [] { return static_cast<TFilterNForm*>(new T); }};
}

// Every filter dialog whose command is a record.
std::vector<TDialogCase> Dialogs() {
  return {Case<TCustomRegForm>("CustomReg"),
          Case<TRGBForm>("RGB"),
          Case<TLumForm>("Lum"),
          Case<TCtrForm>("Ctr"),
          Case<THueSatForm>("HueSat"),
          Case<TGammaForm>("Gamma"),
          Case<TBoxBlurForm>("BoxBlur"),
          Case<TGaussBlurForm>("GaussBlur"),
          Case<TRadialBlurForm>("RadialBlur"),
          Case<TCircularBlurForm>("CircularBlur"),
          Case<TDirectionBlurForm>("DirectionBlur"),
          Case<TEstampForm>("Estamp"),
          Case<TReliefForm>("Relief"),
          Case<TNoizeForm>("Noize"),
          Case<TMinForm>("Min"),
          Case<TMaxForm>("Max"),
          Case<TSharpMoreForm>("SharpMore"),
          Case<TUnsharpMaskForm>("UnsharpMask"),
          Case<TDeNoiseForm>("DeNoise"),
          Case<TMicroContrastForm>("MicroContrast"),
          Case<THighPassForm>("HighPass"),
          Case<TAlphaOpacity>("AlphaOpacity"),
          Case<TAlphaGradientForm>("AlphaGradient"),
          Case<TAlphaColorForm>("AlphaColor"),
          Case<TAlphaProgContour>("AlphaProgContour"),
          Case<TAlphaDispContour>("AlphaDispContour"),
          Case<TAeroForm>("Aero"),
          Case<TCrystalForm>("Crystal"),
          Case<TAquaForm>("Aqua"),
          Case<TOilForm>("Oil"),
          Case<TKnifForm>("Knif"),
          Case<TSmudgeForm>("Smudge"),
          Case<TIndiaInkForm>("IndiaInk"),
          Case<TPointForm>("Point"),
          Case<TCharcoalForm>("Charcoal"),
          Case<TBlackPencilForm>("BlackPencil"),
          Case<TPastelsForm>("Pastels"),
          Case<TComicsForm>("Comics"),
          Case<TColorPencilForm>("ColorPencil"),
          Case<TFrameForm>("Frame"),
          Case<TSlideForm>("Slide"),
          Case<TButton3DForm>("Button3D"),
          Case<TFrame3DForm>("Frame3D"),
          Case<TTilesForm>("Tiles"),
          Case<TMosaicForm>("Mosaic"),
          Case<TPuzzleForm>("Puzzle"),
          Case<TGridForm>("Grid"),
          Case<TCrossPointForm>("CrossPoint"),
          Case<TShadowForm>("Shadow"),
          Case<TProgCtrForm>("ProgCtr"),
          Case<TBorder3DForm>("Border3D"),
          Case<TRippleForm>("Ripple"),
          Case<TRadialMaskForm>("RadialMask"),
          Case<TFisheyeForm>("Fisheye"),
          Case<TSwapRGBForm>("SwapRGB"),
          Case<TDuotoneForm>("Duotone"),
          Case<TPosterizeForm>("Posterize"),
          Case<TColoredLayerForm>("ColoredLayer"),
          Case<TReplaceColorForm>("ReplaceColor"),
          Case<TGrayForm>("Gray"),
          Case<TPartialDesat>("PartialDesat"),
          Case<TLevelsForm>("Levels"),
          Case<TLevelsExForm>("LevelsEx"),
          Case<TWBalanceForm>("WBalance")};
}

// The white balance keeps its light reference light (each channel 133 at least).
bool IsLightReference(const TCommandParam& P) {
  for (const TCommandParam& Q : WBalanceRecord.Params)
    if (&Q == &P) return std::strcmp(P.Name, "Light") == 0;
  return false;
}

// A value away from its default: the other end of a bar, the other state of a box, another
// item, direction or angle, another colour (a light one for a light reference).
double Away(const TCommandParam& P) {
  switch (P.Kind) {
    case TParamKind::Flag:
      return P.Default != 0 ? 0 : 1;
    case TParamKind::Choice:
      return P.Default == 0 ? P.Max : 0;
    case TParamKind::Direction:
      return (int(P.Default) + 3) % 8;
    case TParamKind::Angle:
      return double((int(P.Default) + 90) % 360);
    default:
      break;
  }
  if (P.Colour) return IsLightReference(P) ? 0xDDEEFF : P.Default == 0x123456 ? 0x654321 : 0x123456;
  return P.Default == P.Max ? P.Min : P.Max;
}

TCommandValues AwayValues(const TCommandRecord& R) {
  TCommandValues V(R.Params);
  for (int I = 0; I < V.Count(); ++I) V.Set(I, Away(R.Params[size_t(I)]));
  return V;
}

class StoredValues : public FilterDialogTest {
 protected:
  // Each dialog shown (or only made), Check run on it, then the dialog gone.
  void ForEachDialog(const std::function<void(TFilterNForm* D, const TCommandRecord& R)>& Check, bool Show = true) {
    for (const TDialogCase& C : Dialogs()) {
      SCOPED_TRACE(C.Name);
      std::unique_ptr<TFilterNForm> D(C.Make());
      if (Show) D->show();
      const TCommandRecord* R = D->CommandRecord();
      ASSERT_NE(R, nullptr);
      Check(D.get(), *R);
      D->hide();
    }
  }
};

TEST_F(StoredValues, TheRecordNamesTheDialogsSectionAndTheKeysOfItsControls) {
  int Keys = 0;
  ForEachDialog([&](TFilterNForm* D, const TCommandRecord& R) {
    ASSERT_NE(R.Section, nullptr);
    EXPECT_EQ(QString::fromUtf8(R.Section), D->objectName());
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      SCOPED_TRACE(P.Name);
      const std::vector<QWidget*> Controls = D->Binder().ControlsAt(I);
      if (Controls.empty()) {
        EXPECT_FALSE(P.Stored());
        continue;
      }
      // A value is stored exactly when the dialog stores its control, under its names.
      EXPECT_EQ(P.Stored(), D->IsIniControl(Controls.front()));
      if (!P.Stored()) continue;
      ++Keys;
      if (P.ItemKeys.isEmpty()) {
        ASSERT_EQ(Controls.size(), 1u);
        EXPECT_EQ(P.Key, Controls.front()->objectName());
      } else {
        ASSERT_EQ(size_t(P.ItemKeys.size()), Controls.size());
        for (size_t J = 0; J < Controls.size(); ++J) EXPECT_EQ(P.ItemKeys[qsizetype(J)], Controls[J]->objectName());
      }
    }
  });
  EXPECT_GT(Keys, 150);
}

TEST_F(StoredValues, WrittenThroughTheRecordAsTheControlsWereAndReadBack) {
  ForEachDialog([&](TFilterNForm* D, const TCommandRecord& R) {
    const TCommandValues Away = AwayValues(R);
    D->Binder().SetValues(Away);
    D->SaveIniValues();
    const TIniFile Ini(DialogsIniFile);
    // The record finds what the dialog wrote, in its own section.
    TCommandValues Read(R.Params);
    ReadCommandValues(R, Ini, Read);
    const TCommandValues Shown = D->Binder().Shown();
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      if (!P.Stored()) continue;
      SCOPED_TRACE(P.Name);
      EXPECT_NE(Shown.Get(I), P.Default);
      EXPECT_EQ(Read.Get(I), Shown.Get(I));
      // The text under each key is the one the control itself is stored as.
      for (QWidget* C : D->Binder().ControlsAt(I))
        EXPECT_EQ(Ini.ReadString(D->objectName(), C->objectName(), QStringLiteral("?")), D->GetControlValueText(C))
            << C->objectName().toStdString();
    }
    // Written and read by the record alone, the values come back.
    TIniFile Other(Dir.filePath(QStringLiteral("Other.ini")));
    WriteCommandValues(R, Other, Away);
    TCommandValues Back(R.Params);
    ReadCommandValues(R, Other, Back);
    for (int I = 0; I < int(R.Params.size()); ++I)
      if (R.Params[size_t(I)].Stored()) {
        EXPECT_EQ(Back.Get(I), Away.Get(I)) << R.Params[size_t(I)].Name;
      }
  });
}

// tests/data/dialogs/FilterDialogs.ini was written by the program before the records held
// the keys: every dialog opened with each value away from its default, then OK.
TEST_F(StoredValues, AnEarlierSettingsFileLoadsTheSameValues) {
  const QString Data = qEnvironmentVariable("GW_TEST_DATA");
  ASSERT_FALSE(Data.isEmpty()) << "GW_TEST_DATA names tests/data";
  const QString Fixture = Data + QStringLiteral("/dialogs/FilterDialogs.ini");
  ASSERT_TRUE(QFile::exists(Fixture));
  QFile::remove(DialogsIniFile);
  ASSERT_TRUE(QFile::copy(Fixture, DialogsIniFile));
  const TIniFile Ini(Fixture);
  int Checked = 0;
  // The stored values as they are loaded, before the dialog's own opening rules (a box
  // that needs a selection unchecked without one) apply.
  ForEachDialog(
      [&](TFilterNForm* D, const TCommandRecord& R) {
        ASSERT_TRUE(Ini.SectionExists(D->objectName()));
        D->LoadIniValues();
        TCommandValues Read(R.Params);
        ReadCommandValues(R, Ini, Read);
        const TCommandValues Shown = D->Binder().Shown();
        for (int I = 0; I < int(R.Params.size()); ++I) {
          const TCommandParam& P = R.Params[size_t(I)];
          if (!P.Stored()) continue;
          SCOPED_TRACE(P.Name);
          ++Checked;
          // The dialog shows what the file holds, and the record reads the same values.
          EXPECT_EQ(Shown.Get(I), Read.Get(I));
          EXPECT_EQ(Read.Get(I), Away(P));
          for (QWidget* C : D->Binder().ControlsAt(I))
            EXPECT_EQ(D->GetControlValueText(C), Ini.ReadString(D->objectName(), C->objectName(), QString()))
                << C->objectName().toStdString();
        }
      },
      false);
  EXPECT_GT(Checked, 150);
}

// The designed dialogs (a layout of their own, their values bound to a record) hand their
// binder over as their stored values: the record names their section and the key of each
// value, a value the dialog holds in no control (the tube's turn and anchor) included.
struct TDesignedCase {
  const char* Name;
  std::function<TMainDialogForm*()> Make;
};

template <class T>
TDesignedCase Designed(const char* Name) {
  return {Name, [] { return static_cast<TMainDialogForm*>(new T); }};
}

std::vector<TDesignedCase> DesignedDialogs() {
  return {Designed<TGradientForm>("Gradient"), Designed<TTextureForm>("Texture"), Designed<TTubeForm>("Tube"),
          Designed<TTwirlForm>("Twirl"),       Designed<TLensForm>("Lens"),       Designed<TTrapezForm>("Trapeze"),
          Designed<TVCForm>("Veilcraft")};
}

// The settings file each designed dialog was given before the records held the keys, copied
// to where the dialogs read theirs.
const QString DesignedFixture = QStringLiteral("/dialogs/DesignedDialogs.ini");

class DesignedStoredValues : public FilterDialogTest {
 protected:
  QString Fixture;

  void UseFixture() {
    const QString Data = qEnvironmentVariable("GW_TEST_DATA");
    ASSERT_FALSE(Data.isEmpty()) << "GW_TEST_DATA names tests/data";
    Fixture = Data + DesignedFixture;
    ASSERT_TRUE(QFile::exists(Fixture));
    QFile::remove(DialogsIniFile);
    ASSERT_TRUE(QFile::copy(Fixture, DialogsIniFile));
  }

  void ForEachDialog(const std::function<void(TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R)>& Check) {
    for (const TDesignedCase& C : DesignedDialogs()) {
      SCOPED_TRACE(C.Name);
      std::unique_ptr<TMainDialogForm> D(C.Make());
      const auto* B = dynamic_cast<const TParamBinder*>(D->StoredValues);
      ASSERT_NE(B, nullptr);
      ASSERT_NE(B->Record(), nullptr);
      Check(D.get(), *B, *B->Record());
      D->hide();
    }
  }
};

TEST_F(DesignedStoredValues, EveryValueIsStoredInTheDialogsSectionUnderItsControlsNames) {
  int Keys = 0;
  ForEachDialog([&](TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R) {
    ASSERT_NE(R.Section, nullptr);
    EXPECT_EQ(QString::fromUtf8(R.Section), D->objectName());
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      SCOPED_TRACE(P.Name);
      EXPECT_TRUE(P.Stored());
      ++Keys;
      const std::vector<QWidget*> Controls = B.ControlsAt(I);
      if (Controls.empty()) {
        // A value the dialog holds: under a key of its own, which no control has.
        ASSERT_FALSE(P.Key.isEmpty());
        EXPECT_EQ(D->findChild<QWidget*>(P.Key), nullptr);
        continue;
      }
      // The control would be stored under its name, the key the record declares.
      const QStringList Expected = P.ItemKeys.isEmpty() ? QStringList{P.Key} : P.ItemKeys;
      ASSERT_EQ(size_t(Expected.size()), Controls.size());
      for (size_t J = 0; J < Controls.size(); ++J) {
        EXPECT_EQ(Controls[J]->objectName(), Expected[qsizetype(J)]);
        EXPECT_TRUE(D->IsIniControl(Controls[J])) << Expected[qsizetype(J)].toStdString();
        EXPECT_TRUE(B.Keeps(Controls[J]));
      }
    }
  });
  EXPECT_EQ(Keys, 7 + 3 + 5 + 3 + 2 + 4 + 6);
}

// A command offered from several menus (the twirl and the trapezoid from the Filter, Image
// and Layer menus) has one dialog: its records share the section and the keys.
TEST_F(DesignedStoredValues, RecordsOfOneSectionDeclareTheSameKeys) {
  std::map<QString, const TCommandRecord*> First;
  int Shared = 0;
  for (const TCommandRecord* R : RegisteredCommands()) {
    if (!R->Section) continue;
    const QString Section = QString::fromUtf8(R->Section);
    const auto [It, New] = First.emplace(Section, R);
    if (New) continue;
    SCOPED_TRACE(R->Item);
    ++Shared;
    const TCommandRecord& Other = *It->second;
    ASSERT_EQ(R->Params.size(), Other.Params.size());
    for (size_t I = 0; I < R->Params.size(); ++I) {
      EXPECT_STREQ(R->Params[I].Name, Other.Params[I].Name);
      EXPECT_EQ(R->Params[I].Key, Other.Params[I].Key);
      EXPECT_EQ(R->Params[I].ItemKeys, Other.Params[I].ItemKeys);
    }
  }
  EXPECT_GE(Shared, 4);
}

// tests/data/dialogs/DesignedDialogs.ini was written by the program before the records held
// the keys: every designed dialog with each value away from its default, then stored.
TEST_F(DesignedStoredValues, AnEarlierSettingsFileIsReadIntoTheRecordAndWrittenBackAsItWas) {
  UseFixture();
  const TIniFile Ini(Fixture);
  int Checked = 0;
  ForEachDialog([&](TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R) {
    const QString Section = D->objectName();
    ASSERT_TRUE(Ini.SectionExists(Section));
    D->LoadIniValues();
    TCommandValues Read(R.Params);
    ReadCommandValues(R, Ini, Read);
    const TCommandValues Shown = B.Shown();
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      SCOPED_TRACE(P.Name);
      ++Checked;
      // The record reads what the file holds, and the dialog shows the same.
      EXPECT_EQ(Read.Get(I), Away(P));
      EXPECT_EQ(Shown.Get(I), Read.Get(I));
    }
    // Written by the record alone, each key holds the same text.
    TIniFile Other(Dir.filePath(QStringLiteral("Record.ini")));
    WriteCommandValues(R, Other, Read);
    for (const TCommandParam& P : R.Params)
      for (const QString& Key : P.ItemKeys.isEmpty() ? QStringList{P.Key} : P.ItemKeys)
        EXPECT_EQ(Other.ReadString(Section, Key, QStringLiteral("?")), Ini.ReadString(Section, Key, QString()))
            << Key.toStdString();
    // Stored again by the dialog, the section is the one it was, key for key.
    D->IniFileName = QStringLiteral("Back.ini");
    D->SaveIniValues();
    const TIniFile Back(Dir.filePath(QStringLiteral("Back.ini")));
    QStringList Was = Ini.ReadSection(Section), Now = Back.ReadSection(Section);
    for (QStringList* L : {&Was, &Now}) {
      L->removeAll(QStringLiteral("$Left"));
      L->removeAll(QStringLiteral("$Top"));
      L->sort();
    }
    EXPECT_EQ(Now, Was);
    for (const QString& Key : Was)
      EXPECT_EQ(Back.ReadString(Section, Key, QStringLiteral("?")), Ini.ReadString(Section, Key, QString()))
          << Key.toStdString();
  });
  EXPECT_EQ(Checked, 30);
}

TEST_F(DesignedStoredValues, TheDialogOpensWithTheStoredValues) {
  UseFixture();
  ForEachDialog([&](TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R) {
    D->show();
    ASSERT_TRUE(D->IniLoaded());
    const TCommandValues Shown = B.Shown();
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      EXPECT_EQ(Shown.Get(I), Away(P)) << P.Name;
    }
  });
}

}  // namespace
