// Texts of the store in the forms a dialog shows besides captions: a value read-out's
// format, and a sentence the pack gives whole (see controls/DesignedText.h for captions).
// A radio group's buttons name their texts with SetItemTextIds as a choice box's items do.
#pragma once

#include <QString>

#include "controls/DesignedText.h"

class QObject;

// A value read-out's format named Id in the pack's language, designed as Designed with
// the placeholders of the store's texts ("Largeur : %d", "%%" a percent sign), as a format
// whose "%1" takes the value.
QString ValueFormat(const char* Id, const QString& Designed);
inline QString ValueFormat(const TDesignedText& Format) { return ValueFormat(Format.Id, Format.Designed()); }

// Names the text of the store that Control shows, as SetTextId does, for a sentence the
// pack gives whole: the pack's text as it is, without the designed text's closing "..."
// ("Patientez, préparation de l'impression..." shows "Please wait, spooling data").
void SetWholeTextId(QObject* Control, const char* Id);
