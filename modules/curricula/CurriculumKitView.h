#pragma once

// The plan of a curriculum as a teaching kit shows it: only the kit's
// discipline, not editable, with the kit's text on the discipline's place in
// the plan (umk.desc_plan) beneath it.

#include <QString>

class QObject;

// Shows the plan modally for the kit and then stores the kit's text; with
// ReadOnly the text is shown only and nothing is stored. Caption follows the
// form's own caption; Generation is the standard's generation text.
void OpenCurriculumKitView(QObject *Owner, qint32 Curriculum, const QString &Generation, qint32 Kit,
                           const QString &Caption, bool ReadOnly);
