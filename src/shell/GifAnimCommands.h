// The Tools menu's animated GIF item, which opens the animated GIF dialog.
#pragma once

class TMainForm;
class TGifAnimForm;

void BindGifAnimCommands(TMainForm* F);

// The dialog, once made (nullptr before its first opening).
TGifAnimForm* GifAnimDialog();
