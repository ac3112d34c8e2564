// The teaching kit's description of the programme.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

void TxpCurriculumCourseEditForm::LoadUmkDescription()
{
    const QSignalBlocker quiet(UmkDescription);
    if (UmkId < 1) {
        UmkDescription->setPlainText(QStringLiteral("Нет ЭУМК для дисциплины"));
        UmkDescription->setEnabled(false);
    } else {
        QVariant text;
        dataModule().GetValueFromSQL(text, xp::format(QStringLiteral("SELECT umk.desc_program FROM umk WHERE umk.id=%d"), {UmkId}));
        UmkDescription->setPlainText(xp::varIsNull(text) ? QString() : text.toString());
        UmkDescription->setEnabled(true);
    }
    PageControl1->setTabVisible(PageControl1->indexOf(UMKPage), true);
}

void TxpCurriculumCourseEditForm::SaveUmkDescription()
{
    if (UmkId > 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_program = %s WHERE   umk.id=%d "),
                                           {SqlStringLiteral(UmkDescription->toPlainText()), UmkId}));
    UnmarkControlChanged(UmkDescription);
}
