#pragma once

// The fixture of the science record forms' tests: the module registered,
// rights as the test sets them, the forms opened through the registry and
// closed after each test, saves through the save button with the windows
// they show, and the keys a picker lists.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <vector>

void registerScienceModule(xp::TModuleRegistry &Registry);

class ScienceFormTest : public xp::testing::ModuleTest
{
protected:
    // Rows is run before each test; it starts by removing its own rows.
    void SetUpRows(const char *Rows)
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Rows));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerScienceModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        closeAll();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    void closeAll()
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        m_open.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T>
    T *openForm(const char *Table, const char *Key, const QString &Param, qint32 Id, QObject *Owner = nullptr)
    {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), Owner, Param, Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        f->Reusable = false;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static void setField(TxpEditForm *f, const char *Name, const QVariant &Value)
    {
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        if (Value.isNull())
            v->Clear();
        else
            v->SetAsVariant(Value);
    }
    // The texts of the windows met, busy windows left out.
    static QStringList texts(const xp::testing::ModalDriver &Driver)
    {
        QStringList shown;
        for (const xp::testing::ModalSeen &s : Driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                shown << s.text;
        return shown;
    }
    static QStringList save(TxpEditForm *f, const std::function<void(xp::testing::ModalDriver &)> &Script = {})
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        if (Script)
            Script(driver);
        f->SaveButtonClick();
        EXPECT_EQ(driver.pending(), 0);
        return texts(driver);
    }
    static QStringList keysOf(TxpLookupForm *Picker)
    {
        QStringList keys;
        const xp::MemTable *t = Picker->DataSource()->MemTable();
        const int column = t->indexOfField(Picker->KeyField());
        for (int i = 0; column >= 0 && i < t->recordCount(); ++i)
            keys << t->text(i, column);
        return keys;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};
