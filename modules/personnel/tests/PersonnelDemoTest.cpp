// The staff personal files of the demo institution (db/demo) as the run
// command shows them: every staff member's file opens with its main post,
// and the demo administrators hold full rights on the file and its tabs.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "cxDBControls.h"
#include "cxMaskEdit.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace {

class PersonnelDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
    }
};

TEST_F(PersonnelDemo, EveryStaffFileOpensWithItsMainPostAndFilledFields)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    const QStringList files = scalar(QStringLiteral(
        "select string_agg(pf.xp_pf_id::text, ',' order by pf.xp_pf_id) from xp_personal_file pf "
        "where pf.mid in (select mid from teachers where cid = -1)")).split(u',');
    ASSERT_EQ(files.size(), 6);
    for (const QString &id : files) {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("teachers"), id.toInt());
        auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
        ASSERT_TRUE(f);
        xp::testing::ModalDriver boxes;
        f->Table->ReadOnly = true;
        f->OnDoShow();
        EXPECT_FALSE(f->ePosition->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->eDivision->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->BirthplaceEdit->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->CitizenOKINEdit->DisplayText().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->edtCategory->currentText().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->CellularFatherEdit->text().isEmpty()) << id.toStdString();
        EXPECT_TRUE(boxes.seen().isEmpty()) << id.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file where \"MilitaryRank\" is not null and "
                                    "perstype = 'Военнослужащие'")),
              QStringLiteral("3"));
    EditFormRegistry().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PersonnelDemo, TheAdministratorsHoldFullRightsOnTheFileAndEveryTab)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    TxpEditFormRef ref =
        CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr, QStringLiteral("teachers"), 0);
    auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
    ASSERT_TRUE(f);
    QStringList objects = {QStringLiteral("Постоянный состав"), QStringLiteral("Постоянный состав. Администратор")};
    for (int i = 0; i < f->PageControl->count(); ++i)
        objects << QStringLiteral("Постоянный состав. ") + f->PageControl->tabText(i);
    for (const QString &o : objects)
        EXPECT_EQ(scalar(QStringLiteral("select a.value from xp_access a join xp_access_rasdel r on r.xp_key = a.rasdel "
                                        "join xp_access_rasdel top on top.xp_key = r.parent and top.name = 'Справочники' "
                                        "join permission_groups g on g.pmid = a.role "
                                        "where g.name = 'Группа администрирования' and r.name = '")
                         + o + QStringLiteral("'")),
                  QStringLiteral("Полный"))
            << o.toStdString();
    EditFormRegistry().Clear();
}

} // namespace
