#pragma once

// What the record-form tests of the module share: the module registered
// with full rights over a fixture of rows, and the forms a test opened
// closed and freed after it.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModalDriver.h"
#include "cxDBControls.h"
#include "ModuleContract.h"
#include "OrgUnitEditForm.h"
#include "PgTestDatabase.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "VirtualStringTree.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItem>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

void registerOrgStructureModule(xp::TModuleRegistry &Registry);

namespace org_form_tests {

class OrgFormTest : public xp::testing::ModuleTest
{
protected:
    // The fixture's rows, then the module over a clean record-form registry.
    void prepare(const QString &FixtureSql)
    {
        sql(FixtureSql);
        EditFormRegistry().Clear();
        registerOrgStructureModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        dropForms();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }

    // Closes and frees the forms opened so far, so that the next one is new
    // (the registry reuses a hidden instance, with its read-only state).
    void dropForms()
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_open.clear();
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the record form of a table for a key through the registry and
    // shows it; the form is freed by dropForms.
    template <class T> T *open(const QString &table, const QString &key, qint32 id)
    {
        TxpEditFormRef ref = CreateEditForm(table, key, nullptr, QString(), id);
        EXPECT_TRUE(ref) << table.toStdString();
        if (!ref)
            return nullptr;
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << ref->ClassName().toStdString();
        m_open.append(ref.get());
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f && f->ShowIfUnlocked());
        return f;
    }

    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Saves through the button; the boxes met are answered by the captions
    // and given back as "title: text".
    static QStringList save(TxpEditForm *f, const QStringList &answers = {})
    {
        xp::testing::ModalDriver boxes;
        for (const QString &a : answers)
            boxes.press(a);
        f->SaveButton->click();
        QStringList seen;
        for (const auto &s : boxes.seen())
            seen << s.title + QStringLiteral(": ") + s.text;
        return seen;
    }
    template <class Form> static bool tabShown(Form *f, QWidget *page)
    {
        return f->PageControl->isTabVisible(f->PageControl->indexOf(page));
    }
    // The unit's staff slot Slot clicked on the page "Штат", its tab clicked first.
    static void clickStaffSlot(TxpOrgUnitEditForm *f, qint32 Slot)
    {
        QTabBar *bar = f->PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f->PageControl->indexOf(f->tsStaff)).center());
        ASSERT_EQ(f->PageControl->currentWidget(), f->tsStaff);
        TPersonnelAssignmentFrame *frame = f->PersonnelAssignmentFrame;
        QTreeWidgetItem *slot = frame->FindNodeById(Slot);
        ASSERT_TRUE(slot) << Slot;
        frame->GridPersonnel->scrollToItem(slot);
        // The row's part in sight: it may be wider than the view.
        QWidget *view = frame->GridPersonnel->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {},
                          frame->GridPersonnel->visualItemRect(slot).intersected(view->rect()).center());
        ASSERT_TRUE(frame->SelectedRow());
        ASSERT_EQ(frame->SelectedRow()->id, Slot);
    }
    // The unit's staff slot Slot copied on the page "Штат" by its button.
    static void copyStaffSlot(TxpOrgUnitEditForm *f, qint32 Slot)
    {
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(f, Slot));
        TPersonnelAssignmentFrame *frame = f->PersonnelAssignmentFrame;
        const qsizetype before = frame->Pending().size();
        QTest::mouseClick(frame->CloneButton, Qt::LeftButton);
        ASSERT_EQ(frame->Pending().size(), before + 1);
    }
    // The unit's save after a change of its row and of its staff, with the
    // staff write refused by the database (StaffTable): nothing of the save
    // stays, one box names the cause, and the form stays open and unsaved
    // with both changes (KeptInput checks the row's); its close box then
    // asks, "Отмена" keeps it open and "Да" stores both. Stored reads what
    // the save writes: Before until the end, then After.
    void refusedStaffSaveThenCloseBox(TxpOrgUnitEditForm *f, const QString &StaffTable, const QString &Stored,
                                      const QString &Before, const QString &After,
                                      const std::function<void()> &KeptInput)
    {
        ASSERT_EQ(scalar(Stored), Before);
        const qsizetype pending = f->PersonnelAssignmentFrame->Pending().size();
        ASSERT_GT(pending, 0);
        QStringList boxes;
        {
            xp::testing::RefusingTrigger refuse(db(), StaffTable, QStringLiteral("INSERT"), QStringLiteral("штат не записан"));
            boxes = save(f, {"Ок"});
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("при движении персонального состава"))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("штат не записан"))) << boxes[0].toStdString();
        EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.calls().value(0).texts.join(u'|').toStdString();
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->Modified);
        EXPECT_EQ(f->PersonnelAssignmentFrame->Pending().size(), pending);
        EXPECT_EQ(scalar(Stored), Before);
        KeptInput();

        const struct
        {
            const char *Answer;
            bool Closes;
        } answers[] = {{"Отмена", false}, {"Да", true}};
        for (const auto &a : answers) {
            SCOPED_TRACE(a.Answer);
            xp::testing::ModalDriver driver;
            driver.press(QString::fromUtf8(a.Answer));
            f->close();
            QStringList seen;
            for (const auto &b : driver.seen())
                seen << b.text;
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_EQ(seen.first(), QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
            EXPECT_EQ(f->isVisible(), !a.Closes);
        }
        EXPECT_EQ(scalar(Stored), After);
    }

    // The rows of a lookup's list as "key|text" by the two fields.
    static QStringList listRows(TcxDBLookupComboBox *box, const char *key, const char *text)
    {
        QStringList rows;
        TBufDataset *ds = box->LookupSource()->DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            rows << ds->FieldByName(QString::fromUtf8(key))->AsString() + u'|'
                        + ds->FieldByName(QString::fromUtf8(text))->AsString();
        return rows;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

} // namespace org_form_tests
