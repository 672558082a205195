// The whole-image dialogs store their values through their records: a record names its
// dialog's section and the key of each value (the names the dialog's controls have always
// been stored under), so a dialogs settings file written before stays valid, and a batch
// step or a plug-in finds the user's last values through the record (ReadCommandValues).
#include <QFile>
#include <functional>
#include <map>
#include <string>

#include "GeomFixture.h"
#include "commands/GeometryCommands.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/ParamBinder.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/Horizon.h"
#include "dialogs/geometry/Inclin.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/geometry/Rot.h"
#include "platform/IniFiles.h"

namespace {

using geomtest::GeomFixture;

// Each dialog with the stored values tests/data/dialogs/GeometryDialogs.ini holds for it,
// every one away from its default. That file was written by the program before the records
// held the keys: each dialog shown, its controls set away from their defaults, then stored.
struct TGeomCase {
  const char* Name;
  std::function<TMainDialogForm*()> Make;
  std::map<std::string, double> Stored;
};

template <class T>
TGeomCase Case(const char* Name, std::map<std::string, double> Stored) {
  return {Name, [] { return static_cast<TMainDialogForm*>(new T); }, std::move(Stored)};
}

std::vector<TGeomCase> Dialogs() {
  return {
      Case<TRotForm>("Rotation",
                     {{"Angle", 45.5}, {"Colour", 0x123456}, {"Enlarge", 0}, {"Smooth", 0}, {"AllLayers", 0}}),
      Case<TNewBkgForm>("NewBackground", {{"Colour", 0x123456}}),
      Case<TInclinerForm>("Skew",
                          {{"Amount", -30}, {"Vertical", 1}, {"Colour", 0x123456}, {"Smooth", 0}, {"AllLayers", 0}}),
      Case<TCadreExtForm>("OuterFrame", {{"Width", 77}, {"Colour", 0x123456}}),
      Case<TOmbreExtForm>("OuterShadow", {{"ShadowColour", 0x123456},
                                          {"Opacity", 40},
                                          {"Width", 34},
                                          {"Margin", 9},
                                          {"Position", 1},
                                          {"Soft", 0},
                                          {"Radius", 17},
                                          {"Colour", 0x654321}}),
      Case<TAssemblerForm>("Assemble", {{"Side", 2}}),
      Case<THorizonForm>("Horizon", {{"Crop", 0}}),
      Case<TAdapterForm>("Fit",
                         {{"MaxWidth", 700}, {"MaxHeight", 500}, {"Optimise", 0}, {"Deform", 1}, {"AllLayers", 0}}),
  };
}

class GeomStoredValues : public GeomFixture {
 protected:
  QString Fixture;

  void SetUp() override {
    GeomFixture::SetUp();
    MakeBackground(8, 6);
  }

  void UseFixture() {
    const QString Data = qEnvironmentVariable("GW_TEST_DATA");
    ASSERT_FALSE(Data.isEmpty()) << "GW_TEST_DATA names tests/data";
    Fixture = Data + QStringLiteral("/dialogs/GeometryDialogs.ini");
    ASSERT_TRUE(QFile::exists(Fixture));
    QFile::remove(DialogsIniFile);
    ASSERT_TRUE(QFile::copy(Fixture, DialogsIniFile));
  }

  void ForEachDialog(
      const std::function<void(TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R, const TGeomCase& C)>&
          Check) {
    for (const TGeomCase& C : Dialogs()) {
      SCOPED_TRACE(C.Name);
      std::unique_ptr<TMainDialogForm> D(C.Make());
      const auto* B = dynamic_cast<const TParamBinder*>(D->StoredValues);
      ASSERT_NE(B, nullptr);
      ASSERT_NE(B->Record(), nullptr);
      Check(D.get(), *B, *B->Record(), C);
      D->hide();
    }
  }
};

TEST_F(GeomStoredValues, EveryValueIsStoredInTheDialogsSectionUnderItsControlsNames) {
  int Keys = 0;
  ForEachDialog([&](TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R, const TGeomCase& C) {
    ASSERT_NE(R.Section, nullptr);
    EXPECT_EQ(QString::fromUtf8(R.Section), D->objectName());
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      SCOPED_TRACE(P.Name);
      const std::vector<QWidget*> Controls = B.ControlsAt(I);
      // A value the dialog finds anew each time (the horizon's angle) is not stored.
      EXPECT_EQ(P.Stored(), C.Stored.count(P.Name) == 1);
      if (!P.Stored()) {
        EXPECT_TRUE(Controls.empty());
        continue;
      }
      ++Keys;
      const QStringList Expected = P.ItemKeys.isEmpty() ? QStringList{P.Key} : P.ItemKeys;
      ASSERT_EQ(size_t(Expected.size()), Controls.size());
      for (size_t J = 0; J < Controls.size(); ++J) {
        EXPECT_EQ(Controls[J]->objectName(), Expected[qsizetype(J)]);
        // The control would be stored under its name: the key is the one files hold.
        EXPECT_TRUE(D->IsIniControl(Controls[J])) << Expected[qsizetype(J)].toStdString();
        EXPECT_TRUE(B.Keeps(Controls[J]));
      }
    }
  });
  EXPECT_EQ(Keys, 5 + 1 + 5 + 2 + 8 + 1 + 1 + 5);
}

TEST_F(GeomStoredValues, AnEarlierSettingsFileIsReadIntoTheRecordAndWrittenBackAsItWas) {
  UseFixture();
  const TIniFile Ini(Fixture);
  int Checked = 0;
  ForEachDialog([&](TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R, const TGeomCase& C) {
    const QString Section = D->objectName();
    ASSERT_TRUE(Ini.SectionExists(Section));
    D->LoadIniValues();
    TCommandValues Read(R.Params);
    ReadCommandValues(R, Ini, Read);
    const TCommandValues Shown = B.Shown();
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      if (!P.Stored()) continue;
      SCOPED_TRACE(P.Name);
      ++Checked;
      ASSERT_TRUE(C.Stored.count(P.Name));
      EXPECT_NE(C.Stored.at(P.Name), P.Default);
      EXPECT_EQ(Read.Get(I), C.Stored.at(P.Name));
      EXPECT_EQ(Shown.Get(I), Read.Get(I));
    }
    // Written by the record alone, each key holds the same text.
    TIniFile Other(Dir.filePath(QStringLiteral("Record.ini")));
    WriteCommandValues(R, Other, Read);
    for (const TCommandParam& P : R.Params)
      for (const QString& Key : !P.Stored() ? QStringList() : P.ItemKeys.isEmpty() ? QStringList{P.Key} : P.ItemKeys)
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
  EXPECT_EQ(Checked, 28);
}

TEST_F(GeomStoredValues, TheDialogOpensWithTheStoredValues) {
  UseFixture();
  ForEachDialog([&](TMainDialogForm* D, const TParamBinder& B, const TCommandRecord& R, const TGeomCase& C) {
    D->show();
    ASSERT_TRUE(D->IniLoaded());
    const TCommandValues Shown = B.Shown();
    for (int I = 0; I < int(R.Params.size()); ++I) {
      const TCommandParam& P = R.Params[size_t(I)];
      if (P.Stored()) {
        EXPECT_EQ(Shown.Get(I), C.Stored.at(P.Name)) << P.Name;
      }
    }
  });
}

}  // namespace
