// Stand-ins for the parts the main window calls into but that are built separately: a
// test sets the calls it wants to see or answer, and every part installed by Install()
// forwards to them (an unset call does what the part's default does). The tools palette
// and the image explorer count as present only while their Show call is set.
#pragma once

#include <functional>
#include <memory>

#include "shell/ShellParts.h"

// Holds one std::function for each part call that a test may want to see or answer, plus a small
// nested class for each part interface whose overrides look up the matching function at the moment
// of the call. Each nested object points back at the struct that contains it, so setting or
// clearing a function takes effect at once, without installing again. Install() clears the
// functions before it registers the nested objects by address, so a test sets its calls after
// Install(), not before. Uninstall() clears them again and gives the parts back their defaults.
// Assignment copies the functions and leaves the nested objects alone.
struct TFakeShellParts {
  std::function<bool()> FindTranslation;
  std::function<bool()> PrintUnitInches;
  std::function<int(const QString& Folder, const QStringList& ButtonList)> LoadPlugins;
  std::function<bool(const QString& Folder)> BindImageLibrary;
  std::function<bool()> PluginLoaded;
  std::function<void(const QString& ProgramPath, bool Force)> RegisterAssociations;
  // The shell extension calls get the folder the window looks in (or calls the library of).
  std::function<bool(const QString& Folder)> ShellExtensionPresent;
  std::function<bool()> ShellExtensionRegistered;
  // Unset, the answer is TShellExtResult::NotLoadable, so a test that expects a registration to
  // succeed has to set this.
  std::function<TShellExtResult(const QString& Folder, bool Register)> CallShellExtension;
  std::function<void()> CreateToolsPalette;
  std::function<void()> ShowToolsPalette;
  std::function<void()> HideToolsPalette;
  std::function<void(bool Enabled)> EnablePalettes;
  std::function<bool()> PaletteEditFocused;
  std::function<bool()> ValidateEditControls;
  std::function<void(int Tool)> SelectTool;
  std::function<bool()> LayerToolSelected;
  // Unset, the answer is whatever IToolsPalettePart itself returns for the same Back, not a colour
  // chosen here.
  std::function<TColor(bool Back)> PaletteColor;
  std::function<void(int DX, int DY)> MoveCloneSource;
  std::function<bool()> SelectionDrawing;
  std::function<void(bool Enabled)> EnablePathControl;
  std::function<void()> MajCurseurImage;
  std::function<void()> HideBrushCursor;
  std::function<void()> VerifierSelModeEtPopup;
  std::function<void()> EndCombineSelMode;
  std::function<void()> ShowImageExplorer;
  std::function<bool()> ExplorerLoading;
  std::function<void()> StopExplorerLoading;
  std::function<void()> ExplorerFollowActiveImage;
  std::function<void()> ShowSplash;
  std::function<void(const QString& Action)> SetSplashAction;
  std::function<void()> FreeSplash;
  // Setting this also makes the single-instance part count as present, as the Show calls do for
  // the palette and the explorer.
  std::function<bool(const QStringList& Args)> CheckSingleInstance;
  std::function<bool()> BatchRunning;
  std::function<void()> StopBatch;
  std::function<bool()> SlideshowRunning;
  std::function<void()> StopSlideshow;
  // Unset, the answer is true, unlike the other yes/no calls here, which fall back to false: a
  // save goes on without a question unless a test refuses it.
  std::function<bool(const TFileGraphic& Graphic, const QString& FileName)> AskSaveOptions;
  std::function<void(bool Enabled)> EnableSelectionButton;

  // Every call unset, and each part installed as this stand-in.
  void Install() {
    *this = TFakeShellParts();
    // What is registered is the address of a member of this struct, so the struct has to stay
    // alive and in place while the parts are installed. FakeParts, a global, does.
    InstallShellPart<ILanguagePackPart>(&FLanguage);
    InstallShellPart<IImageLibraryPart>(&FLibrary);
    InstallShellPart<IPluginHostPart>(&FPlugins);
    InstallShellPart<IDesktopIntegrationPart>(&FDesktop);
    InstallShellPart<IToolsPalettePart>(&FPalette);
    InstallShellPart<IImageExplorerPart>(&FExplorer);
    InstallShellPart<ISplashPart>(&FSplash);
    InstallShellPart<ISingleInstancePart>(&FInstance);
    InstallShellPart<IBatchPart>(&FBatch);
    InstallShellPart<ISlideshowPart>(&FSlideshow);
    InstallShellPart<ISaveOptionsPart>(&FSaveOptions);
    InstallShellPart<IMainToolbarPart>(&FToolbar);
  }
  // Every call unset, every part back to its default.
  void Uninstall() {
    *this = TFakeShellParts();
    // Takes no argument: it works on the whole registry, not just on the parts of this object.
    UninstallShellParts();
  }

  // Has to be spelled out, because declaring the copy constructor below, even as deleted, stops
  // the compiler from supplying a default one. The {this} initialisers of the nested objects run
  // here.
  TFakeShellParts() = default;
  // A default assignment would also copy the P pointers of the nested objects. Install() and
  // Uninstall() assign from a temporary, so the installed parts would then forward to an object
  // already destroyed.
  TFakeShellParts& operator=(const TFakeShellParts& O) {
    // Only the calls are copied; the parts keep pointing at this object.
    Copy(O);
    return *this;
  }
  // A copy-constructed object would carry nested parts that point at the source, not at itself, so
  // copying that way is ruled out at compile time.
  TFakeShellParts(const TFakeShellParts&) = delete;

 private:
  void Copy(const TFakeShellParts& O);

  // The pattern of all the nested parts: P is the enclosing struct, set once by the {this}
  // initialiser. In P(P) the outer name is the member and the inner one the constructor's
  // parameter. Each override tests the function before calling it, because calling an empty
  // std::function throws std::bad_function_call.
  struct TLanguage : ILanguagePackPart {
    TFakeShellParts* P;
    explicit TLanguage(TFakeShellParts* P) : P(P) {}
    bool FindTranslation() override { return P->FindTranslation ? P->FindTranslation() : false; }
    bool PrintUnitInches() override { return P->PrintUnitInches ? P->PrintUnitInches() : false; }
  } FLanguage{this};
  struct TLibrary : IImageLibraryPart {
    TFakeShellParts* P;
    explicit TLibrary(TFakeShellParts* P) : P(P) {}
    bool BindImageLibrary(const QString& F) override { return P->BindImageLibrary ? P->BindImageLibrary(F) : false; }
  } FLibrary{this};
  struct TPlugins : IPluginHostPart {
    TFakeShellParts* P;
    explicit TPlugins(TFakeShellParts* P) : P(P) {}
    int LoadPlugins(const QString& F, const QStringList& L) override {
      return P->LoadPlugins ? P->LoadPlugins(F, L) : 0;
    }
    bool PluginLoaded() override { return P->PluginLoaded ? P->PluginLoaded() : false; }
  } FPlugins{this};
  struct TDesktop : IDesktopIntegrationPart {
    TFakeShellParts* P;
    explicit TDesktop(TFakeShellParts* P) : P(P) {}
    // Calls without a result do nothing when their function is unset.
    void RegisterAssociations(const QString& A, bool F) override { if (P->RegisterAssociations) P->RegisterAssociations(A, F); }
    bool ShellExtensionPresent(const QString& F) override { return P->ShellExtensionPresent ? P->ShellExtensionPresent(F) : false; }
    bool ShellExtensionRegistered() override { return P->ShellExtensionRegistered ? P->ShellExtensionRegistered() : false; }
    TShellExtResult CallShellExtension(const QString& F, bool Register) override {
      return P->CallShellExtension ? P->CallShellExtension(F, Register) : TShellExtResult::NotLoadable;
    }
  } FDesktop{this};
  struct TPalette : IToolsPalettePart {
    TFakeShellParts* P;
    explicit TPalette(TFakeShellParts* P) : P(P) {}
    // Worked out on each query, so the palette appears or disappears as soon as a test sets or
    // clears ShowToolsPalette. The other palette calls do not look at it: they forward whenever
    // their own function is set.
    bool Present() const override { return bool(P->ShowToolsPalette); }
    void CreateToolsPalette() override { if (P->CreateToolsPalette) P->CreateToolsPalette(); }
    void ShowToolsPalette() override { if (P->ShowToolsPalette) P->ShowToolsPalette(); }
    void HideToolsPalette() override { if (P->HideToolsPalette) P->HideToolsPalette(); }
    void EnablePalettes(bool E) override { if (P->EnablePalettes) P->EnablePalettes(E); }
    bool PaletteEditFocused() override { return P->PaletteEditFocused ? P->PaletteEditFocused() : false; }
    bool ValidateEditControls() override { return P->ValidateEditControls ? P->ValidateEditControls() : false; }
    void SelectTool(int T) override { if (P->SelectTool) P->SelectTool(T); }
    bool LayerToolSelected() override { return P->LayerToolSelected ? P->LayerToolSelected() : false; }
    TColor PaletteColor(bool Back) override {
      // The qualified name runs the interface's own version. Without it the call would come back
      // to this override and recurse without end.
      return P->PaletteColor ? P->PaletteColor(Back) : IToolsPalettePart::PaletteColor(Back);
    }
    void MoveCloneSource(int DX, int DY) override { if (P->MoveCloneSource) P->MoveCloneSource(DX, DY); }
    bool SelectionDrawing() override { return P->SelectionDrawing ? P->SelectionDrawing() : false; }
    void EnablePathControl(bool E) override { if (P->EnablePathControl) P->EnablePathControl(E); }
    void MajCurseurImage() override { if (P->MajCurseurImage) P->MajCurseurImage(); }
    void HideBrushCursor() override { if (P->HideBrushCursor) P->HideBrushCursor(); }
    void VerifierSelModeEtPopup() override { if (P->VerifierSelModeEtPopup) P->VerifierSelModeEtPopup(); }
    void EndCombineSelMode() override { if (P->EndCombineSelMode) P->EndCombineSelMode(); }
  } FPalette{this};
  struct TExplorer : IImageExplorerPart {
    TFakeShellParts* P;
    explicit TExplorer(TFakeShellParts* P) : P(P) {}
    // Follows ShowImageExplorer alone; a test that sets just ExplorerLoading still has an absent
    // explorer.
    bool Present() const override { return bool(P->ShowImageExplorer); }
    void ShowImageExplorer() override { if (P->ShowImageExplorer) P->ShowImageExplorer(); }
    bool ExplorerLoading() override { return P->ExplorerLoading ? P->ExplorerLoading() : false; }
    void StopExplorerLoading() override { if (P->StopExplorerLoading) P->StopExplorerLoading(); }
    void ExplorerFollowActiveImage() override { if (P->ExplorerFollowActiveImage) P->ExplorerFollowActiveImage(); }
  } FExplorer{this};
  struct TSplash : ISplashPart {
    TFakeShellParts* P;
    explicit TSplash(TFakeShellParts* P) : P(P) {}
    void ShowSplash() override { if (P->ShowSplash) P->ShowSplash(); }
    void SetSplashAction(const QString& A) override { if (P->SetSplashAction) P->SetSplashAction(A); }
    void FreeSplash() override { if (P->FreeSplash) P->FreeSplash(); }
  } FSplash{this};
  struct TInstance : ISingleInstancePart {
    TFakeShellParts* P;
    explicit TInstance(TFakeShellParts* P) : P(P) {}
    bool Present() const override { return bool(P->CheckSingleInstance); }
    bool CheckSingleInstance(const QStringList& A) override {
      return P->CheckSingleInstance ? P->CheckSingleInstance(A) : false;
    }
  } FInstance{this};
  struct TBatch : IBatchPart {
    TFakeShellParts* P;
    explicit TBatch(TFakeShellParts* P) : P(P) {}
    bool BatchRunning() override { return P->BatchRunning ? P->BatchRunning() : false; }
    void StopBatch() override { if (P->StopBatch) P->StopBatch(); }
  } FBatch{this};
  struct TSlideshow : ISlideshowPart {
    TFakeShellParts* P;
    explicit TSlideshow(TFakeShellParts* P) : P(P) {}
    bool SlideshowRunning() override { return P->SlideshowRunning ? P->SlideshowRunning() : false; }
    void StopSlideshow() override { if (P->StopSlideshow) P->StopSlideshow(); }
  } FSlideshow{this};
  struct TSaveOptions : ISaveOptionsPart {
    TFakeShellParts* P;
    explicit TSaveOptions(TFakeShellParts* P) : P(P) {}
    // The bitmap parameter is left unnamed and is not passed on: a test's function sees the
    // graphic class and the file name.
    bool AskSaveOptions(const TFileGraphic& G, const QString& F, const TBitmap*) override {
      return P->AskSaveOptions ? P->AskSaveOptions(G, F) : true;
    }
  } FSaveOptions{this};
  struct TToolbar : IMainToolbarPart {
    TFakeShellParts* P;
    explicit TToolbar(TFakeShellParts* P) : P(P) {}
    void EnableSelectionButton(bool E) override { if (P->EnableSelectionButton) P->EnableSelectionButton(E); }
  } FToolbar{this};
};

// Lists the functions one by one, so a function added to the struct needs a line here too.
// Forgotten, it would survive Install() and Uninstall(): a BatchRunning set by one test, for
// instance, would still answer in the next. Copying from a fresh object is what clears them, since
// all of its functions are empty.
inline void TFakeShellParts::Copy(const TFakeShellParts& O) {
  FindTranslation = O.FindTranslation;
  PrintUnitInches = O.PrintUnitInches;
  LoadPlugins = O.LoadPlugins;
  BindImageLibrary = O.BindImageLibrary;
  PluginLoaded = O.PluginLoaded;
  RegisterAssociations = O.RegisterAssociations;
  ShellExtensionPresent = O.ShellExtensionPresent;
  ShellExtensionRegistered = O.ShellExtensionRegistered;
  CallShellExtension = O.CallShellExtension;
  CreateToolsPalette = O.CreateToolsPalette;
  ShowToolsPalette = O.ShowToolsPalette;
  HideToolsPalette = O.HideToolsPalette;
  EnablePalettes = O.EnablePalettes;
  PaletteEditFocused = O.PaletteEditFocused;
  ValidateEditControls = O.ValidateEditControls;
  SelectTool = O.SelectTool;
  LayerToolSelected = O.LayerToolSelected;
  PaletteColor = O.PaletteColor;
  MoveCloneSource = O.MoveCloneSource;
  SelectionDrawing = O.SelectionDrawing;
  EnablePathControl = O.EnablePathControl;
  MajCurseurImage = O.MajCurseurImage;
  HideBrushCursor = O.HideBrushCursor;
  VerifierSelModeEtPopup = O.VerifierSelModeEtPopup;
  EndCombineSelMode = O.EndCombineSelMode;
  ShowImageExplorer = O.ShowImageExplorer;
  ExplorerLoading = O.ExplorerLoading;
  StopExplorerLoading = O.StopExplorerLoading;
  ExplorerFollowActiveImage = O.ExplorerFollowActiveImage;
  ShowSplash = O.ShowSplash;
  SetSplashAction = O.SetSplashAction;
  FreeSplash = O.FreeSplash;
  CheckSingleInstance = O.CheckSingleInstance;
  BatchRunning = O.BatchRunning;
  StopBatch = O.StopBatch;
  SlideshowRunning = O.SlideshowRunning;
  StopSlideshow = O.StopSlideshow;
  AskSaveOptions = O.AskSaveOptions;
  EnableSelectionButton = O.EnableSelectionButton;
}

// The stand-ins of the shell tests.
inline TFakeShellParts FakeParts;
