// The kit tab: the description of a teaching kit against the standard,
// loaded and stored by the teaching-kit form that opens the standard.
#include "xpFGOS_WPOEditFormUnit.h"

#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

void TxpFGOS_WPOEditForm::buildUmkTab()
{
    auto *v = new QVBoxLayout(UMKPage);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Дисциплина"), UMKPage));
    cbUMKPredmet = new TcxComboBox(UMKPage);
    cbUMKPredmet->setObjectName(QStringLiteral("cbUMKPredmet"));
    top->addWidget(cbUMKPredmet, 1);
    v->addLayout(top);
    edtUMK = new TcxMemo(UMKPage);
    edtUMK->setObjectName(QStringLiteral("edtUMK"));
    v->addWidget(edtUMK, 1);
}

void TxpFGOS_WPOEditForm::FillUmkCourses()
{
    const qint32 id = qint32(xp::varToInt64(ID));
    dataModule().FillComboFromSQL(
        cbUMKPredmet,
        xp::format(QStringLiteral("SELECT c.cid, c.title FROM edu_direction ed \r\n"
                                  "JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id \r\n"
                                  "JOIN qualif_demands qd ON qd.mpid = mp.mpid \r\n"
                                  "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id \r\n"
                                  "JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum \r\n"
                                  "JOIN umk u ON u.idcurriculum = cu.idcurriculum AND u.cid = cd.cid \r\n"
                                  "JOIN courses c ON c.cid = cd.cid \r\n"
                                  "WHERE ed.edu_direct_id = %d AND u.id = %d \r\n"
                                  "ORDER BY c.title"),
                   {id, KitId}),
        false, false);
    if (cbUMKPredmet->count() > 0)
        cbUMKPredmet->setCurrentIndex(0);
}

void TxpFGOS_WPOEditForm::LoadUmkDescription()
{
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("SELECT umk.desc_fgos FROM umk WHERE umk.id=%d"), {KitId}));
    edtUMK->setPlainText(xp::varIsEmptyOrNull(v) ? QString() : v.toString());
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(UMKPage), true);
}

void TxpFGOS_WPOEditForm::SaveUmkDescription()
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_fgos= %s WHERE   umk.id=%d "),
                                       {SqlStringLiteral(edtUMK->toPlainText()), KitId}));
}

void TxpFGOS_WPOEditForm::SetUmkDescriptionReadOnly(bool ReadOnly)
{
    edtUMK->setReadOnly(ReadOnly);
}

bool TxpFGOS_WPOEditForm::UmkCardModified() const
{
    return Modified || edtUMK->document()->isModified();
}

void TxpFGOS_WPOEditForm::ShowUmkPage()
{
    FillUmkCourses();
    cxFGOS_WPOPageControl->setCurrentWidget(UMKPage);
}
