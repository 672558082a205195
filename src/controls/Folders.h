// The program's folders and the units that commands and dialogs start from.
#pragma once

#include <QString>

class IFolders {
 public:
  virtual ~IFolders() = default;

  // Folders without trailing delimiter, except ProgramDir.
  virtual QString ProgramDir() const = 0;
  virtual QString OuvrirDir() const = 0;
  virtual QString EnregistrerDir() const = 0;
  virtual QString DataDir() const = 0;
  virtual QString MasqueDir() const = 0;
  virtual QString TextureDir() const = 0;
  virtual QString MotifDir() const = 0;
  virtual QString SelDir() const = 0;
  virtual QString PathDir() const = 0;
  // Where the tube pictures are looked for first ("PngData"; else the program's folder).
  virtual QString TubeDir() const { return ProgramDir(); }
  // Image size unit (0 pixels, 1 cm, 2 inches) and print unit (0 cm, 1 inches).
  virtual int UniteDefaut() const = 0;
  virtual int UniteDefautPrn() const = 0;
};

// The installed folders, nullptr when none.
IFolders* Folders();
