// The record form of an additional-education programme: its registration
// and folder claim, a new programme, the term and hours, validation, and the
// hook of the preparation-structure form.
#include "QualifDemandFixture.h"

#include "FGOSDPOEditFormUnit.h"
#include "Field.h"
#include "ModuleSql.h"
#include "curricula/StandardFormsHook.h"
#include "cxComboBox.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"

#include <QSpinBox>

// Opens the edit form for edu_direction records of the dpo kind and checks what its controls show
// and what ends up in the tables. The fixture class gets a form from the form factory, keeps it
// alive and hands out a plain pointer; the tests then set controls or fields, validate or save,
// and read rows back with SQL. Message boxes and modal windows hold up their caller, so the answer
// to one is queued before the call that raises it. One test instead resolves record folders to
// forms, and another reaches the form through the NewDpp hook.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace qdtest {
namespace {

class DpoForm : public QualifDemandTest
{
protected:
    // A Key of 0 opens a new programme, another key the stored record. The caller does not own the
    // result, which is null when the factory gives no form or one of another class. ASSERT macros
    // cannot be used in a function returning a value, so failures are recorded with EXPECT and
    // callers test the pointer.
    TFGOSDPOEditForm *openDpo(qint32 Key)
    {
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                            QStringLiteral("dpo"), Key);
        auto *f = qobject_cast<TFGOSDPOEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // The list takes over ownership, so the plain pointer stays usable after the return and a
        // test can hold two forms open at once.
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // Returns no outcome: callers read LastSaveOK from the same form afterwards, so the form must
    // still exist after its save.
    void save(TFGOSDPOEditForm *f)
    {
        f->ShownModal = false;
        f->SaveButton->click();
    }
    bool filesShown(TFGOSDPOEditForm *f) const
    {
        return f->cxPageControl->isTabVisible(f->cxPageControl->indexOf(f->cxTabSheetFiles));
    }
    // Gives one "id:name:generation:index" entry per direction, in key order, and an empty text
    // when there is none. A NULL in one part makes the whole entry NULL, and string_agg leaves
    // such a row out.
    QString dpoDirections()
    {
        return sql(QStringLiteral("select string_agg(training_direct_id || ':' || training_direct || ':' || \"Gen_GOS\" || ':' "
                                  "|| training_index, ',' order by training_direct_id) from training_directions where "
                                  "qualification = 'ДПО'"));
    }
};

TEST_F(DpoForm, EachFormClaimsTheFoldersOfItsOwnRecords)
{
    xp::TModuleRegistry standards;
    registerEducationalStandardsModule(standards);
    // Registered after the standard's form, as at start-up.
    registerQualificationDemandsModule(standards);
    const struct
    {
        const char *path;
        const char *form;
        // The key expected from the opened form; 0 goes with the path that no form claims.
        int id;
    } cases[] = {{"edu_direct\\14523\\", "TFGOSDPOEditForm", 14523},
                 {"edu_direct\\14521\\", "TxpFGOS_WPOEditForm", 14521},
                 {"edu_direct\\14522\\", "TxpFGOS_WPOEditForm", 14522},
                 {"edu_direct\\14523", "", 0}};
    for (const auto &c : cases) {
        // The paths share one prefix and differ only in the number, yet 14523 must match here
        // while 14521 and 14522 give 0. The last path has the right number but lacks the closing
        // backslash, and that alone makes it no match.
        EXPECT_EQ(TFGOSDPOEditForm::MatchRecordPath(QString::fromLatin1(c.path)),
                  QString::fromLatin1(c.form) == QLatin1String("TFGOSDPOEditForm") ? c.id : 0)
            << c.path;
        TxpEditFormRef ref = CreateEditFormByPath(QString::fromLatin1(c.path));
        // No form at all reads as an empty class name, which is what the last case expects.
        EXPECT_EQ((ref ? ref->ClassName() : QString()).toStdString(), c.form) << c.path;
        if (ref)
            EXPECT_EQ(xp::varToInt64(ref->ID), c.id) << c.path;
    }
}

TEST_F(DpoForm, NewProgrammeStartsWithItsDefaultsAndMakesThePlaceholderDirectionOnce)
{
    // The test data must hold no such direction at first; otherwise the form would have nothing to
    // create and the checks below would prove little.
    ASSERT_TRUE(dpoDirections().isEmpty());
    TFGOSDPOEditForm *f = openDpo(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(filesShown(f));
    EXPECT_EQ(f->cxCbxStatus->currentText().toStdString(), "Действующий");
    EXPECT_EQ(f->Table->FieldByName(u"EduForm")->AsString().toStdString(), "Очное");
    EXPECT_EQ(f->Table->FieldByName(u"Gen_GOS")->AsString().toStdString(), "3+");
    // Nothing has been saved yet: opening the form is enough to put the direction into the table.
    const QString made = dpoDirections();
    ASSERT_FALSE(made.isEmpty());
    const QString key = made.section(u':', 0, 0);
    // Takes everything after the first colon up to the end of the text, so a second direction
    // would show up here and break the comparison.
    EXPECT_EQ(made.section(u':', 1).toStdString(), "направления подготовки:3+:нет");
    EXPECT_EQ(QString::number(f->Table->FieldByName(u"training_direct_id")->AsInteger()), key);
    // The levels to choose from: those of the additional education only.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(ps_id::text, ',' order by ps_id) from program_lvl")),
              sql(QStringLiteral("select string_agg(ps_id::text, ',' order by ps_id) from preparation_structure where "
                                 "education_level = 3")));
    // Later programmes take the smallest such direction.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO training_directions (training_direct_id, training_direct, qualification) "
                                            "VALUES (%1 + 100, 'другое', 'ДПО')")
                                 .arg(key))
                    .isEmpty());
    // The first form is still open and unsaved. The direction just added has a key 100 higher, so
    // a choice of the newest or largest key would be noticed.
    TFGOSDPOEditForm *g = openDpo(0);
    ASSERT_TRUE(g);
    EXPECT_EQ(QString::number(g->Table->FieldByName(u"training_direct_id")->AsInteger()), key);
    // One made by the first form and one inserted above: the second form has added none.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from training_directions where qualification = 'ДПО'")).toStdString(), "2");
}

TEST_F(DpoForm, TermGivesTheHoursAndTheHoursTheCreditUnits)
{
    TFGOSDPOEditForm *f = openDpo(0);
    ASSERT_TRUE(f);
    f->Table->FieldByName(u"program_name")->SetAsString(QStringLiteral("Эксплуатация АСУ"));
    f->Level->ShowValueOf(14503);
    EXPECT_EQ(f->Level->Text().toStdString(), "ДПО");
    f->cxCbxProgramType->setCurrentIndex(2);
    f->RxDBSpinEdit1->setValue(1);
    f->RxDBSpinEdit2->setValue(2);
    f->RxDBSpinEdit3->setValue(3);
    // The total fits a month of 144 h and a week of 36 h: 12 × 144 + 2 × 144 + 3 × 36 = 1728 + 288
    // + 108 = 2124. At 36 h per credit unit that makes 59.
    EXPECT_EQ(f->RxDBSpinEdit4->value(), 2124);
    EXPECT_DOUBLE_EQ(f->Table->FieldByName(u"labour_intensity")->AsFloat(), 59.0);
    // Hours typed by hand feed the credit units, 2130 / 36 = 59.1667, but must not flow back into
    // the term.
    f->RxDBSpinEdit4->setValue(2130);
    // Packs years, months and weeks into one number, so a change in one of the three boxes is
    // caught.
    EXPECT_EQ(f->RxDBSpinEdit1->value() * 100 + f->RxDBSpinEdit2->value() * 10 + f->RxDBSpinEdit3->value(), 123);
    save(f);
    ASSERT_TRUE(f->LastSaveOK);
    // concat_ws skips NULLs, so a column left unsaved would shorten the text. The t comes from the
    // default status, which the test never touches.
    EXPECT_EQ(sql(QStringLiteral("select concat_ws('/', p_mastering_y, p_mastering_m, p_mastering_w, hours_total, "
                                 "round(labour_intensity::numeric, 4), program_level, program_type, dir_state, \"Gen_GOS\") "
                                 "from edu_direction where program_name = 'Эксплуатация АСУ'"))
                  .toStdString(),
              "1/2/3/2130/59.1667/14503/2/t/3+");
}

TEST_F(DpoForm, LoadingRecomputesNothingAndAnEmptyStatusReadsClosed)
{
    // Six weeks would give 216 h, while the record holds 500 h and no credit units. The mismatch
    // is what makes a recalculation during loading visible.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE edu_direction SET dir_state = NULL, p_mastering_w = 6, program_type = 1 "
                                            "WHERE edu_direct_id = 14523"))
                    .isEmpty());
    TFGOSDPOEditForm *f = openDpo(14523);
    ASSERT_TRUE(f);
    EXPECT_TRUE(filesShown(f));
    EXPECT_EQ(f->cxCbxStatus->currentText().toStdString(), "Закрыт");
    EXPECT_EQ(f->cxCbxProgramType->currentText().toStdString(), "повышение квалификации");
    EXPECT_EQ(f->Level->KeyValue(), 14503);
    EXPECT_EQ(f->RxDBSpinEdit3->value(), 6);
    EXPECT_EQ(f->RxDBSpinEdit4->value(), 500);
    EXPECT_TRUE(f->Table->FieldByName(u"labour_intensity")->IsNull());
    save(f);
    ASSERT_TRUE(f->LastSaveOK);
    // The save turns the missing status into a stored false, as displayed, and leaves the other
    // two alone. The coalesce is needed because concat_ws would drop a NULL silently.
    EXPECT_EQ(sql(QStringLiteral("select concat_ws('/', dir_state, hours_total, coalesce(labour_intensity::text, 'null')) "
                                 "from edu_direction where edu_direct_id = 14523"))
                  .toStdString(),
              "f/500/null");
}

TEST_F(DpoForm, ValidationRefusesInItsOrder)
{
    TFGOSDPOEditForm *f = openDpo(0);
    ASSERT_TRUE(f);
    // A new programme starts with a status chosen, so it is cleared to reach the first refusal.
    f->cxCbxStatus->setCurrentIndex(-1);
    const struct
    {
        // Repairs what the previous step was refused for, so each step gets exactly one check
        // further.
        std::function<void()> mend;
        const char *message;
    } steps[] = {
        {[] {}, "Заполните поле \"Статус\"."},
        {[f] { f->cxCbxStatus->setCurrentIndex(1); }, "Заполните поле Уровень"},
        {[f] { f->Level->ShowValueOf(14503); }, "Заполните поле \"Вид программы\"."},
        {[f] { f->cxCbxProgramType->setCurrentIndex(1); }, "Задайте срок освоения"},
    };
    for (const auto &s : steps) {
        s.mend();
        // Leaves the main page first, because a refusal has to bring it back.
        f->cxPageControl->setCurrentWidget(f->cxTabSheetFiles);
        // Remembers how many boxes were seen so far; the comparison below then covers this step's
        // boxes only and fails on a second one.
        const qsizetype mark = m_boxes->seen().size();
        m_boxes->closeWindow();
        EXPECT_FALSE(f->ValidateData()) << s.message;
        EXPECT_EQ(seenSince(mark), QStringList{QString::fromUtf8(s.message)});
        EXPECT_EQ(f->cxPageControl->currentWidget(), f->cxTabSheetMain) << s.message;
    }
    // A single week is enough of a term. The programme name is still empty here, so this
    // validation does not insist on it.
    f->RxDBSpinEdit3->setValue(1);
    EXPECT_TRUE(f->ValidateData());
}

TEST_F(DpoForm, PreparationStructureHookOpensANewProgrammeOfTheFixedLevel)
{
    ASSERT_TRUE(bool(StandardFormHooks().NewDpp));
    // Queued before the hook is called, since the call returns only after the window has closed.
    m_boxes->then([](QWidget *w) {
        auto *f = qobject_cast<TFGOSDPOEditForm *>(w);
        ASSERT_TRUE(f) << w->metaObject()->className();
        EXPECT_EQ(f->Level->Text().toStdString(), "ДПО");
        EXPECT_FALSE(f->Level->isEnabled());
        f->Table->FieldByName(u"program_name")->SetAsString(QStringLiteral("Переподготовка связистов"));
        f->cxCbxProgramType->setCurrentIndex(2);
        // Three months at 144 h give the 432 h expected in the saved row.
        f->RxDBSpinEdit2->setValue(3);
        f->SaveButton->click();
    });
    EXPECT_TRUE(StandardFormHooks().NewDpp(nullptr, 14503));
    EXPECT_EQ(sql(QStringLiteral("select concat_ws('/', program_level, hours_total) from edu_direction where program_name = "
                                 "'Переподготовка связистов'"))
                  .toStdString(),
              "14503/432");
    m_boxes->then([](QWidget *w) {
        auto *f = qobject_cast<TFGOSDPOEditForm *>(w);
        ASSERT_TRUE(f) << w->metaObject()->className();
        f->CloseWithoutQuestion = true;
        f->CancelButton->click();
    });
    // The hook reports whether a programme was saved: true after the save above, false after this
    // cancel.
    EXPECT_FALSE(StandardFormHooks().NewDpp(nullptr, 14503));
}

} // namespace
} // namespace qdtest
