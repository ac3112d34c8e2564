// The row dialogs of a demand's working tables: new negative keys, the save
// guard, the discipline filters, the OVP hours and the practice durations.
#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "Field.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdemand/xpQDemandCompEditFormUnit.h"
#include "qdemand/xpQDemandDisciplines3EditFormUnit.h"
#include "qdemand/xpQDemandOVPEditFormUnit.h"
#include "qdemand/xpQDemandPracticeEditFormUnit.h"
#include "qdemand/xpQDemandTSUEditFormUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace qdtest {
namespace {

// Practice kinds and terms; the ГИА block holds practices.
const char *const ItemDialogsSQL = R"SQL(
INSERT INTO qdm_nir (id, index, name) VALUES (14901, 'П.1', 'Учебная практика'), (14902, 'П.2', 'Войсковая стажировка');
INSERT INTO termslist (tlid, name, sorting) VALUES (14911, '1 семестр', 1), (14912, '2 семестр', 2);
UPDATE discipline_blocks SET block_type = 1 WHERE id = 14542;
)SQL";

class ItemDialogs : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ItemDialogsSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The demand form makes the working tables on the connection.
        m_demand = open(14701);
        ASSERT_TRUE(m_demand);
    }
    struct Params
    {
        int level = 2, fgoslevel = 3, unit = 0;
        QString allowed, added;
    };
    template <class T> T *dialog(const char *Table, const char *Key, qint32 Id, const Params &P)
    {
        // One dialog at a time: the registry hands out a shown form again.
        m_dialogs.clear();
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), m_demand, QString(), Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        m_dialogs.push_back(std::move(ref));
        f->setParam(QStringLiteral("LEVEL"), P.level);
        f->setParam(QStringLiteral("fgoslevel"), P.fgoslevel);
        f->setParam(QStringLiteral("intensity_unit"), P.unit);
        if (!P.allowed.isNull())
            f->GetParamManager()->SetParam(QStringLiteral("AllowedCIDs"), P.allowed);
        if (!P.added.isNull())
            f->GetParamManager()->SetParam(QStringLiteral("AddedCIDs"), P.added);
        const qsizetype reports = QualifDemandTest::m_dialogs.calls().size();
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        EXPECT_EQ(QualifDemandTest::m_dialogs.calls().size(), reports) << "an error while the dialog opened";
        return f;
    }
    void save(TxpEditForm *f)
    {
        f->ShownModal = false;
        f->SaveButton->click();
    }
    QString work(const QString &Text)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Text);
        return v.toString();
    }
    // The courses the picker offers under its filter.
    QString offered(TqdmButtonEdit *Picker)
    {
        const QString filter = Picker->DBFilter();
        return work(QStringLiteral("select string_agg(cid::text, ',' order by cid) from courses")
                    + (filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter));
    }
    void TearDown() override
    {
        m_dialogs.clear();
        QualifDemandTest::TearDown();
    }
    // The requirement row Key (0: a new one of the preset course) of Part at Level.
    TxpQDemandDisciplines3EditForm *requirement(qint32 Key, int Part, int Level, qint32 Preset = 0)
    {
        m_dialogs.clear();
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("tmp_q_dd3"), QStringLiteral("q_discipline_id"), m_demand, QString(), Key);
        auto *f = qobject_cast<TxpQDemandDisciplines3EditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_dialogs.push_back(std::move(ref));
        f->setParam(QStringLiteral("LEVEL"), Level);
        f->setParam(QStringLiteral("intensity_unit"), 36);
        f->setParam(QStringLiteral("part"), Part);
        f->ItemKind = QStringLiteral("D");
        f->PresetKey = Preset;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    QString requirementRow(qint32 Key)
    {
        return work(QStringLiteral("select concat_ws('/', cid, trim_scale(labour_intensity::numeric), hours, "
                                   "coalesce(trim_scale(base_labour::numeric)::text, '-'), coalesce(base_hours::text, '-'), "
                                   "coalesce(trim_scale(var_labour::numeric)::text, '-'), coalesce(var_hours::text, '-')) "
                                   "from tmp_q_dd3 where q_discipline_id = %1")
                        .arg(Key));
    }
    TxpQualifDemandEditForm *m_demand = nullptr;
    std::vector<TxpEditFormRef> m_dialogs;
};

TEST_F(ItemDialogs, NewRowsTakeTheNextNegativeKeyAndAnEditedRowKeepsItsOwn)
{
    const struct
    {
        const char *table, *key, *values;
        qint32 stored;
    } cases[] = {{"tmp_q_tsu", "q_tsu_id", "cid, labour_intensity", 14761},
                 {"tmp_q_req", "q_req_id", "cid, labour_intensity", 14781},
                 {"tmp_q_ovp", "q_ovp_id", "cid, labour_intensity, hours", 14771}};
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        auto rows = [&] {
            return work(QStringLiteral("select string_agg(concat_ws('/', %1, %2), ';' order by %1) from %3")
                            .arg(key, QString::fromLatin1(c.values), table));
        };
        const QString before = rows();
        for (int n = 0; n < 2; ++n) {
            TxpEditForm *f = nullptr;
            QDoubleSpinBox *volume = nullptr;
            TqdmButtonEdit *picker = nullptr;
            if (table == QLatin1String("tmp_q_ovp")) {
                auto *o = dialog<TxpQDemandOVPEditForm>(c.table, c.key, 0, {});
                f = o, volume = o ? o->RxDBlaborcontentEdit : nullptr, picker = o ? o->qdmBtDiscipline : nullptr;
            } else {
                auto *t = table == QLatin1String("tmp_q_req") ? dialog<TxpQDemandCompEditForm>(c.table, c.key, 0, {})
                                                              : dialog<TxpQDemandTSUEditForm>(c.table, c.key, 0, {});
                f = t, volume = t ? t->RxDBlaborcontentEdit : nullptr, picker = t ? t->qdmBtDiscipline : nullptr;
            }
            ASSERT_TRUE(f) << c.table;
            picker->ShowValueOf(14583 + n);
            volume->setValue(2.5);
            save(f);
            EXPECT_TRUE(f->Accepted) << c.table;
            // An accepted save is not repeated by a second click.
            save(f);
        }
        const QString expectTail = table == QLatin1String("tmp_q_ovp") ? QStringLiteral("/2.5/90") : QStringLiteral("/2.5");
        EXPECT_EQ(rows(), QStringLiteral("-2/14584") + expectTail + u';' + QStringLiteral("-1/14583") + expectTail + u';' + before)
            << c.table;
        // Editing a stored row keeps its key.
        TxpEditForm *g = table == QLatin1String("tmp_q_ovp")
                             ? static_cast<TxpEditForm *>(dialog<TxpQDemandOVPEditForm>(c.table, c.key, c.stored, {}))
                             : static_cast<TxpEditForm *>(dialog<TxpQDemandTSUEditForm>(c.table, c.key, c.stored, {}));
        ASSERT_TRUE(g);
        save(g);
        EXPECT_EQ(work(QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, key).arg(c.stored)),
                  QStringLiteral("1"));
        EXPECT_EQ(work(QStringLiteral("select count(*) from %1").arg(table)), QString::number(before.split(u';').size() + 2));
    }
}

TEST_F(ItemDialogs, AMissingDisciplineIsRefusedAndTheButtonWorksAgain)
{
    auto *f = dialog<TxpQDemandTSUEditForm>("tmp_q_tsu", "q_tsu_id", 0, {});
    ASSERT_TRUE(f);
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_FALSE(f->Accepted);
    EXPECT_FALSE(f->Valid());
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Укажите дисциплину.")});
    f->qdmBtDiscipline->ShowValueOf(14581);
    f->RxDBlaborcontentEdit->setValue(4);
    save(f);
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(work(QStringLiteral("select concat_ws('/', cid, labour_intensity) from tmp_q_tsu where q_tsu_id = -1")),
              QStringLiteral("14581/4"));
}

TEST_F(ItemDialogs, ThePickersOfferTheAllowedCoursesOnly)
{
    const QString all = work(QStringLiteral("select string_agg(cid::text, ',' order by cid) from courses"));
    // What is not an integer in a text parameter is dropped.
    const QString allowed = QStringLiteral("14583, 14581,x) or (1=1");
    auto *tsu = dialog<TxpQDemandTSUEditForm>("tmp_q_tsu", "q_tsu_id", 0, {2, 3, 0, allowed, QString()});
    ASSERT_TRUE(tsu);
    EXPECT_EQ(offered(tsu->qdmBtDiscipline), QStringLiteral("14581,14583"));
    auto *tsuAll = dialog<TxpQDemandTSUEditForm>("tmp_q_tsu", "q_tsu_id", 0, {});
    ASSERT_TRUE(tsuAll);
    EXPECT_EQ(offered(tsuAll->qdmBtDiscipline), all);
    auto *comp = dialog<TxpQDemandCompEditForm>("tmp_q_req", "q_req_id", 0, {2, 3, 0, allowed, QString()});
    ASSERT_TRUE(comp);
    EXPECT_EQ(offered(comp->qdmBtDiscipline), all);
    auto *ovp = dialog<TxpQDemandOVPEditForm>("tmp_q_ovp", "q_ovp_id", 0, {2, 3, 0, allowed, QStringLiteral("14583")});
    ASSERT_TRUE(ovp);
    EXPECT_TRUE(ovp->cxOnlyPlan->isChecked());
    EXPECT_EQ(offered(ovp->qdmBtDiscipline), QStringLiteral("14581"));
    ovp->cxOnlyPlan->setChecked(false);
    EXPECT_EQ(offered(ovp->qdmBtDiscipline), work(QStringLiteral("select string_agg(cid::text, ',' order by cid) from courses "
                                                                  "where cid <> 14583")));
    // A practice: the allowed courses, else those of the demand's disciplines, in a block of practices.
    auto *practice = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {2, 3, 0, allowed, QString()});
    ASSERT_TRUE(practice);
    EXPECT_EQ(offered(practice->qdmBtDiscipline), QString());
    auto *practiceOwn = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {});
    ASSERT_TRUE(practiceOwn);
    EXPECT_EQ(offered(practiceOwn->qdmBtDiscipline), QStringLiteral("14584"));
}

TEST_F(ItemDialogs, OVPHoursFollowTheCreditsAndTheUnitCapsThem)
{
    const struct
    {
        int level, unit;
        bool creditsShown;
        double maximum, credits;
        int hours;
    } cases[] = {{2, 36, true, 910.2, 2.5, 90}, {2, 30, true, 1092.24, 1.15, 34}, {2, 0, true, 910.2, 0.5, 18},
                 {1, 36, false, 910.2, 1, 36}};
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandOVPEditForm>("tmp_q_ovp", "q_ovp_id", 0, {c.level, 3, c.unit, QString(), QString()});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->RxDBlaborcontentEdit->isVisible(), c.creditsShown) << c.unit;
        EXPECT_EQ(f->cxLabel1->isVisible(), c.creditsShown);
        EXPECT_TRUE(f->edtHours->isVisible());
        EXPECT_DOUBLE_EQ(f->RxDBlaborcontentEdit->maximum(), c.maximum) << c.unit;
        f->RxDBlaborcontentEdit->setValue(c.credits);
        EXPECT_EQ(f->edtHours->value(), c.hours) << c.unit;
    }
}

TEST_F(ItemDialogs, PracticeDurationsGiveCreditsAndHours)
{
    const struct
    {
        int level, fgoslevel, weeks, days;
        double shown;
        const char *stored; // laborcontent/hours after the save
    } cases[] = {{2, 3, 2, 3, 3.75, "3.75/135"}, {1, 3, 2, 3, 135, "3.75/135"}, {1, 5, 2, 3, 90, "2.5/90"}};
    int n = 0;
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {c.level, c.fgoslevel, 0, QString(), QString()});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cxLabel1->text(), c.level == 2 ? QStringLiteral("Трудоемкость (ЗЕ)") : QStringLiteral("Трудоемкость (часов)"));
        SelectComboByKey(f->cxCBxPracticeType, 14901);
        SelectComboByKey(f->cxCbxTermsEdYears, 14912);
        f->qdmBtDiscipline->ShowValueOf(14584);
        f->edtWeeks->setValue(c.weeks);
        f->edtDays->setValue(c.days);
        EXPECT_DOUBLE_EQ(f->FWeeks, 2.5);
        EXPECT_DOUBLE_EQ(f->edtDuration->value(), c.shown) << c.level << c.fgoslevel;
        save(f);
        ASSERT_TRUE(f->Accepted) << c.level << c.fgoslevel;
        --n;
        EXPECT_EQ(work(QStringLiteral("select concat_ws('/', trim_scale(laborcontent::numeric), hours, practice_type, tlid, cid, "
                                      "weeks_duration, coalesce(study_place, 'null')) from tmp_q_pract where q_practice_id = %1")
                           .arg(n)),
                  QString::fromLatin1(c.stored) + QStringLiteral("/14901/14912/14584/2.5/null"));
    }
    // A stored 2.9999 weeks reads as 3 weeks and no day.
    ASSERT_TRUE(work(QStringLiteral("update tmp_q_pract set weeks_duration = 2.9999, study_place = 'Полигон' where "
                                    "q_practice_id = -1 returning 1")) == QStringLiteral("1"));
    auto *g = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", -1, {2, 3, 0, QString(), QString()});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->edtWeeks->value(), 3);
    EXPECT_EQ(g->edtDays->value(), 0);
    EXPECT_EQ(g->cxCBxPracticeType->currentText(), QStringLiteral("Учебная практика"));
    EXPECT_EQ(g->cxDBEdtStudyPlace->text(), QStringLiteral("Полигон"));
    EXPECT_DOUBLE_EQ(g->edtDuration->value(), 3.75);
    // Both edits at 0: the volume is cleared.
    g->edtWeeks->setValue(0);
    g->edtDays->setValue(0);
    EXPECT_DOUBLE_EQ(g->edtDuration->value(), 0);
    EXPECT_TRUE(g->Table->FieldByName(u"hours")->IsNull());
    EXPECT_TRUE(g->Table->FieldByName(u"laborcontent")->IsNull());
}

TEST_F(ItemDialogs, PracticeValidationRefusesInItsOrder)
{
    const struct
    {
        bool kind, course, term;
        int weeks;
        double volume;
        int level;
        const char *message;
    } cases[] = {
        {false, true, true, 1, 1, 2, "Укажите вид практики."},
        {true, false, true, 1, 1, 2, "Укажите дисциплину."},
        {true, true, false, 1, 1, 2, "Укажите семестр."},
        {true, true, true, 0, 1, 2, "Продолжительность (недель, дней) должна быть больше нуля."},
        {true, true, true, 1, 0, 2, "Трудоемкость (З.Е.) должна быть больше нуля."},
        {true, true, true, 1, 0, 1, "Трудоемкость (часов) должна быть больше нуля."},
    };
    for (const auto &c : cases) {
        auto *f = dialog<TxpQDemandPracticeEditForm>("tmp_q_pract", "q_practice_id", 0, {c.level, 3, 0, QString(), QString()});
        ASSERT_TRUE(f);
        if (c.kind)
            SelectComboByKey(f->cxCBxPracticeType, 14902);
        if (c.course)
            f->qdmBtDiscipline->ShowValueOf(14584);
        if (c.term)
            SelectComboByKey(f->cxCbxTermsEdYears, 14911);
        f->edtWeeks->setValue(c.weeks);
        f->edtDuration->setValue(c.volume);
        const qsizetype mark = m_boxes->seen().size();
        m_boxes->press(QStringLiteral("Ок"));
        save(f);
        EXPECT_FALSE(f->Accepted) << c.message;
        EXPECT_EQ(seenSince(mark), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_pract where q_practice_id < 0")), QStringLiteral("0"));
}

TEST_F(ItemDialogs, ARequirementRowOfOnePartHasThatPartEqualToItsTotal)
{
    const struct
    {
        int part;
        bool editable;
        const char *row;
    } cases[] = {{0, false, "14581/2/72/2/72/-/-"}, {1, false, "14581/2/72/-/-/2/72"}, {2, true, "14581/2/72/-/-/-/-"}};
    for (const auto &c : cases) {
        dm().ExecuteSQL(QStringLiteral("update tmp_q_dd3 set base_labour = null, base_hours = null, var_labour = null, "
                                       "var_hours = null where q_discipline_id = 14711"));
        TxpQDemandDisciplines3EditForm *f = requirement(14711, c.part, 2);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->qdmBtDiscipline->BtnVisible()) << "the entry is fixed by the caller";
        EXPECT_EQ(f->edtLabourBase->isEnabled(), c.editable);
        EXPECT_EQ(f->edtHoursVar->isEnabled(), c.editable);
        EXPECT_EQ(f->edtLabourTotal->text(), QStringLiteral("2"));
        EXPECT_EQ(f->edtHoursTotal->text(), QStringLiteral("72"));
        if (c.part == 2) {
            // Split in both parts unfilled: they do not add up.
            m_boxes->press(QStringLiteral("Ок"));
            save(f);
            EXPECT_FALSE(f->Accepted);
            f->edtLabourBase->setText(QStringLiteral("1.5"));
            f->edtLabourBaseEditingDone();
            f->edtLabourVar->setText(QStringLiteral("0,5"));
            f->edtLabourVarEditingDone();
            EXPECT_EQ(f->edtHoursBase->text(), QStringLiteral("54"));
            EXPECT_EQ(f->edtHoursVar->text(), QStringLiteral("18"));
        }
        save(f);
        ASSERT_TRUE(f->Accepted) << c.part;
        EXPECT_EQ(requirementRow(14711), c.part == 2 ? QStringLiteral("14581/2/72/1.5/54/0.5/18") : QString::fromLatin1(c.row));
    }
}

TEST_F(ItemDialogs, TheOtherUnitOfAPartFollowsTheEditedOne)
{
    // Credits: 2.5 give 90 hours, 0 clears the hours.
    TxpQDemandDisciplines3EditForm *f = requirement(14713, 2, 2);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtLabourBase->isVisible());
    f->edtLabourBase->setText(QStringLiteral("2.5"));
    f->edtLabourBaseEditingDone();
    EXPECT_EQ(f->edtHoursBase->text(), QStringLiteral("90"));
    f->edtLabourBase->setText(QStringLiteral("0"));
    f->edtLabourBaseEditingDone();
    EXPECT_EQ(f->edtHoursBase->text(), QString());
    // Hours: 100 and 8 of 108 at 36 an unit; the credits follow the hours on save.
    TxpQDemandDisciplines3EditForm *g = requirement(14713, 2, 1);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->edtLabourBase->isVisible());
    EXPECT_FALSE(g->lblZEBase->isVisible());
    EXPECT_TRUE(g->edtHoursBase->isVisible());
    g->edtHoursBase->setText(QStringLiteral("100"));
    g->edtHoursBaseEditingDone();
    EXPECT_EQ(g->edtLabourBase->text(), QStringLiteral("2.78"));
    g->edtHoursVar->setText(QStringLiteral("8"));
    g->edtHoursVarEditingDone();
    save(g);
    ASSERT_TRUE(g->Accepted);
    EXPECT_EQ(work(QStringLiteral("select concat_ws('/', round(labour_intensity::numeric, 4), hours, round(base_labour::numeric, 4), "
                                  "base_hours, round(var_labour::numeric, 4), var_hours) from tmp_q_dd3 where q_discipline_id = 14713")),
              QStringLiteral("3.0000/108/2.7778/100/0.2222/8"));
}

TEST_F(ItemDialogs, ADisciplineOfAnotherRequirementRowIsRefused)
{
    m_demand->ReloadDisciplines3();
    const QString before = work(QStringLiteral("select count(*) from tmp_q_dd3"));
    // A new row of a course another row holds.
    TxpQDemandDisciplines3EditForm *f = requirement(0, 0, 2, 14581);
    ASSERT_TRUE(f);
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_FALSE(f->Accepted);
    EXPECT_FALSE(f->Valid());
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Дисциплина уже присутствует для данного требования.")});
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_dd3")), before);
    // A course no row holds: a new row below every negative key of both tables.
    const int lowest = qMin(work(QStringLiteral("select coalesce(min(q_discipline_id), 0) from tmp_q_dis3 where q_discipline_id < 0")).toInt(),
                            work(QStringLiteral("select coalesce(min(q_discipline_id), 0) from tmp_q_dd3 where q_discipline_id < 0")).toInt());
    TxpQDemandDisciplines3EditForm *g = requirement(0, 0, 2, 14587);
    ASSERT_TRUE(g);
    save(g);
    ASSERT_TRUE(g->Accepted);
    EXPECT_EQ(work(QStringLiteral("select q_discipline_id from tmp_q_dd3 where cid = 14587")), QString::number(lowest - 1));
    // The row itself does not count.
    TxpQDemandDisciplines3EditForm *h = requirement(14711, 0, 2);
    ASSERT_TRUE(h);
    save(h);
    EXPECT_TRUE(h->Accepted);
}

} // namespace
} // namespace qdtest

