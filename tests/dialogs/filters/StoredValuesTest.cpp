// The filter dialogs store their values through their records: a record names its dialog's
// section and the key of each value (the names the dialog's controls have always been
// stored under), so a dialogs settings file written before stays valid, and a batch step
// or a plug-in finds the user's last values through the record (ReadCommandValues).
#include <QFile>
#include <QSlider>
#include <functional>

#include "FilterFixture.h"
#include "dialogs/filters/ColorConv.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/FiltreDiv.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/filters/ToneRange.h"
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

// A value away from its default: the other end of a bar, the other state of a box, another
// item, direction or angle, another colour.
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
  if (P.Colour) return P.Default == 0x123456 ? 0x654321 : 0x123456;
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
      if (R.Params[size_t(I)].Stored()) EXPECT_EQ(Back.Get(I), Away.Get(I)) << R.Params[size_t(I)].Name;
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

}  // namespace
