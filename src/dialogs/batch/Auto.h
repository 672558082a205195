// The batch dialog: the settings of a batch run on eight pages (files, image, tones,
// filters, turns, tube, watermark text, action), a summary of them, the run itself (the
// engine of batch/BatchRun.h on worker threads while the main window shows the count)
// and its report. The tube and watermark pages edit the values of the records those
// steps run.
#pragma once

#include <QStringList>
#include <memory>

#include "batch/BatchRun.h"
#include "commands/ParamBinder.h"
#include "controls/DlgMain.h"
#include "document/Document.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TColorEdit;
class TFloatSpinEdit;
class TSpinEdit2;
class TCopyrightForm;
class TDocument;
class TTubeForm;

class TAutoForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TAutoForm(QWidget* Parent = nullptr);
  ~TAutoForm() override;

  // A run is under way (the main window refuses to close; a key asks to cancel).
  bool EnCours = false;
  // A cancel was asked (the question follows at once).
  bool Annuler = false;

  QTabWidget* PageControl;
  // Files.
  QLineEdit* EdiDirSrc;
  QToolButton* SBSrc;
  QListWidget* FileListBox;
  QCheckBox* CBSelPerso;
  QComboBox* CmbFilter;
  QToolButton* SBFiltre;
  QLineEdit* EdiDossierExport;
  QToolButton* SBExport;
  QComboBox* CmbExportFormat;
  QSlider* TrbCompress;
  QLabel* LblCompress;
  QLabel* LblNbCouleurs;
  QComboBox* CmbNbCouleurs;
  QCheckBox* ChkSequence;
  QLineEdit* EdiSequence;
  QLabel* LblExemple;
  // Image.
  QCheckBox* ChkRedim;
  TFloatSpinEdit *SELargeurImage, *SEHauteurImage;
  QComboBox* CmbUnite;
  QCheckBox *ChkRedimProportions, *ChkRedimOptimiser;
  QCheckBox* ChkCadre;
  TSpinEdit2* SELargeurCadre;
  TColorEdit* ColorEditCadre;
  QCheckBox* ChkExterieur;
  QCheckBox* ChkZoneTravail;
  TSpinEdit2 *SELargeurZone, *SEHauteurZone;
  TColorEdit* ColorEditFond;
  QLineEdit* EdiMotif;
  QToolButton *SBMotif, *SBMotif2;
  QToolButton* TB[9];
  QCheckBox* ChkOmbre;
  TSpinEdit2* SELargeurOmbre;
  QCheckBox* ChkDpi;
  TFloatSpinEdit* SEDpi;
  // Tones.
  QSlider *TrbLuminosite, *TrbContraste, *TrbSaturation, *TrbGamma;
  QLabel *LblLuminosite, *LblContraste, *LblSaturation, *LblGamma;
  QComboBox *CmbCoucheLum, *CmbCoucheCtr, *CmbCoucheSat, *CmbCoucheGam;
  // Filters.
  QCheckBox *ChkDurcir, *ChkAdoucir, *ChkFlou, *ChkBruit, *ChkScanlines, *ChkRelief, *ChkNegatif, *ChkContoursNet,
      *ChkFlouInt, *ChkAutoLevels, *ChkAutoCtr, *ChkSepia;
  QCheckBox* ChkFiltre;
  TColorEdit* ColorEditFiltre;
  QSlider* TrbOpaciteFiltre;
  QLabel* LblOpaciteFiltre;
  QCheckBox* ChkInverser;
  // Turns.
  QCheckBox* ChkRotation;
  QRadioButton *RdbRotation1, *RdbRotation2, *RdbRotation3;
  QCheckBox* ChkSymetrie;
  QRadioButton *RdbSymetrie1, *RdbSymetrie2;
  // Tube and watermark: their check boxes and the two dialogs embedded as panels.
  QCheckBox* ChkTube;
  QCheckBox* ChkCopyright;
  TTubeForm* TubePanel;
  TCopyrightForm* CopyrightPanel;
  // Action.
  QPushButton* BtnAction;
  QPlainTextEdit* MemRapport;
  QPushButton* BtnFermer;
  QPushButton* BtnParams;

  // The files the run takes (the selected ones with the custom selection).
  QStringList RunFiles() const;
  int FileCount() const { return int(RunFiles().size()); }
  // The settings of a run as the controls give them: the files, and one step for each
  // step that is on, in the chain's order, with the values its bound controls give.
  TBatchSettings Settings() const;
  // The output kind picked in the export format's list.
  TBatchFormat ExportFormat() const;
  // The anchor of the picture on the canvas (0..8).
  int ImgPos = 4;
  // Fills the file list from the source folder and the filter's mask.
  void RefreshFileList();
  // Writes the summary into the report.
  void ShowSummary();
  // Runs the batch (the Action page's OK); returns once it is over, the report written.
  void BtnActionClick();
  // A key asked to stop: the question is asked; Yes stops the run.
  void CheckCancel();
  // The document window that shows the pictures of this showing's runs (nullptr until
  // the first picture is written, or once the user closed it).
  TDocument* BatchDocument() const { return FBatchDoc; }
  // Goes to page Index as a click on its tab does (refused without files or export folder).
  bool GoToPage(int Index);
  void BtnParamsClick();
  void SetCustomFilter(bool Ask);

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  TBatchControl* FControl = nullptr;
  int FCurrentPage = 0;
  bool FChanging = false;
  bool FSameFolderWarned = false;
  bool FBusy = false;
  TDocument* FBatchDoc = nullptr;
  // Told when the batch's document closes.
  class TBatchDocumentWatch : public ::IDocumentStateListener {
   public:
    explicit TBatchDocumentWatch(TAutoForm& Form) : FForm(Form) {}
    void DocumentStateChanged(TDocument* Document, TDocumentStateChange Change) override {
      FForm.DocumentStateChanged(Document, Change);
    }

   private:
    TAutoForm& FForm;
  };
  TBatchDocumentWatch FBatchWatch{*this};
  // The pages' controls bound to the values of the records their steps run.
  TParamBinder FSize, FTones, FColourFilter, FFrame, FCanvas, FResolution;

  void BuildFilesPage(QWidget* Page);
  void BuildImagePage(QWidget* Page);
  void BuildTonesPage(QWidget* Page);
  void BuildFiltersPage(QWidget* Page);
  void BuildTurnsPage(QWidget* Page);
  void BindSteps();
  // The window shows Picture, named after the file it was written to.
  void ShowWritten(const TBitmap& Picture, const QString& Output);
  void ForgetBatchDocument();
  void DocumentStateChanged(TDocument* Document, TDocumentStateChange Change);
  void UpdateEnabled();
  void UpdateSequenceExample();
  void UpdateToneLabels();
  void CmbUniteChange();
  void TBClick(int Tag);
  void PageChanged(int Index);
};

// The dialog once CreateFormOnce(AutoForm()) made it, else nullptr.
TAutoForm*& AutoForm();

// True while a batch runs.
bool IsBatchRunning();
