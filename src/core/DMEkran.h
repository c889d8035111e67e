#pragma once
#include <QString>

class QHeaderView;
class TDM;

// What the screens do with the data module that needs a window: a grid's stored column
// layout, the DICOM viewer.

// Stores the header's column layout for the logged-in user under AName (TBL_REGISTRY kind 101).
void SaveGridToField(TDM& Dm, QHeaderView* AView, const QString& AName);
// Puts the user's stored layout back on the header; a header of other columns keeps its design.
void RestoreGridFromField(TDM& Dm, QHeaderView* AView, const QString& AName);
// Opens a patient's images in the configured DICOM viewer; raises when it is not set up.
void ViewDicom(const QString& HastaAdi, const QString& AAccessionNo);
