// The Image menu's "Copyright..." item: the watermark text dialog over the active image.
#pragma once

class TMainForm;

void BindWatermarkDialogCommands(TMainForm* F);
