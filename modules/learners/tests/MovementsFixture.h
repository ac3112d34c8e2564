#pragma once

// What the tests of the movement forms share: a small institution of three
// school years with terms (one with a group's term limits), study groups
// with their history, subgroups of disciplines, learners in every state the
// forms tell apart, and orders of the learners' sub-types.

#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Clock.h"
#include "Field.h"
#include "ModuleContract.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QPointer>

#include <memory>

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace movements_testing {

// School years 901 2024/2025, 902 2025/2026 (its last term runs past its
// end; group 9701 has a term limit in its first term), 903 2026/2027.
// Groups: 9701 "211" (course 1 then 2), 9702 "212" (2, then "312" 3),
// 9703 "113" (history in 901 only), 9704 "101" graduated. Subgroups of
// 9701: 9711, 9712 (discipline 8801), 9713 (8802); 9714 an elective of
// 8803; 9721 a subgroup of 9702 (8804).
// Learners: 9501 without movements; 9502 in 9701 with subgroups 9711 and
// 9713; 9503 in 9702, latest status 12 (no school year on the row); 9504
// graduated; 9505 expelled; 9506 in 9701 whose latest row is a subgroup
// row; 9507 in 9702 with a transfer of school year 902. 9509 the user.
inline const char *const Fixture =
    "insert into people (mid, lastname, firstname, patronymic, login) values"
    " (9501, 'Белкин', 'Иван', 'Петрович', 'belkin'), (9502, 'Гусев', 'Олег', 'Ильич', 'gusev'),"
    " (9503, 'Дроздов', 'Пётр', 'Ильич', 'drozdov'), (9504, 'Ежов', 'Павел', 'Ильич', 'ezhov'),"
    " (9505, 'Жуков', 'Артём', 'Ильич', 'zhukov'), (9506, 'Зуев', 'Кирилл', 'Ильич', 'zuev'),"
    " (9507, 'Ильин', 'Роман', 'Ильич', 'ilyin'), (9509, 'Сидоров', 'Олег', 'Ильич', 'sidorov');"
    "insert into students (mid) values (9501), (9502), (9503), (9504), (9505), (9506), (9507);"
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (901, '2024/2025', '2024-09-01', '2025-06-30'), (902, '2025/2026', '2025-09-01', '2026-06-30'),"
    " (903, '2026/2027', '2026-09-01', '2027-06-30');"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9301, '1', 901, '01.09.2024', '31.12.2024'), (9302, '2', 901, '10.01.2025', '30.06.2025'),"
    " (9303, '1', 902, '01.09.2025', '28.12.2025'), (9304, '2', 902, '12.01.2026', '15.07.2026');"
    "insert into term_limits (id, trmid, period_start, period_finish) values (9351, 9303, '2025-09-15', '2025-12-20');"
    "insert into groupname (gid, cid, name, year, owner_gid, yeargraduation, IsElective) values"
    " (9701, -1, '211', 2, 0, 0, 0), (9702, -1, '212', 2, 0, 0, 0), (9703, -1, '113', 1, 0, 0, 0),"
    " (9704, -1, '101', 5, 0, 901, 0),"
    " (9711, 8801, '211/1', 2, 9701, 0, 0), (9712, 8801, '211/2', 2, 9701, 0, 0), (9713, 8802, '211/т', 2, 9701, 0, 0),"
    " (9714, 8803, 'Факультатив', 0, 0, 0, -1), (9721, 8804, '212/1', 2, 9702, 0, 0);"
    "insert into group_history (gid, school_year, name, year, trimid) values"
    " (9701, 901, '111', 1, null), (9701, 902, '211', 2, 9351), (9702, 901, '112', 1, null),"
    " (9702, 902, '212', 2, null), (9702, 903, '312', 3, null), (9703, 901, '113', 1, null);"
    "insert into courses (cid, title) values (8801, 'Огневая подготовка'), (8802, 'Тактика'),"
    " (8803, 'Иностранный язык'), (8804, 'Физика');"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, transfer_year, who) values"
    " (9801, 9502, -1, 11, '2024-08-20', 0, 0, 0, 9509), (9802, 9502, -1, 7, '2024-09-01', 0, 9701, 901, 9509),"
    " (9795, 9502, 8801, 0, '2024-09-01', 0, 9711, 0, 9509), (9796, 9502, 8802, 0, '2024-09-01', 0, 9713, 0, 9509),"
    " (9811, 9503, -1, 7, '2024-09-01', 0, 9702, 901, 9509), (9812, 9503, -1, 12, '2025-08-25', 9702, 9702, 0, 9509),"
    " (9821, 9504, -1, 7, '2020-09-01', 0, 9704, 0, 9509), (9822, 9504, -1, 4, '2025-06-30', 9704, 0, 901, 9509),"
    " (9831, 9505, -1, 7, '2024-09-01', 0, 9701, 901, 9509), (9832, 9505, -1, 5, '2025-03-01', 9701, 0, 901, 9509),"
    " (9841, 9506, -1, 7, '2024-09-01', 0, 9701, 901, 9509), (9842, 9506, -1, 1, '2025-09-01', 9701, 9701, 902, 9509),"
    " (9843, 9506, 8801, 0, '2025-09-01', 0, 9712, 0, 9509),"
    " (9851, 9507, -1, 7, '2024-09-01', 0, 9702, 901, 9509), (9852, 9507, -1, 1, '2025-09-01', 9702, 9702, 902, 9509);"
    "insert into order_types (order_type_id, doc_type, order_type) values (9901, 'S', 'Научная статья');"
    "insert into orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type)"
    " select v.id, v.doc, v.num, v.day::date, 3, st.order_sub_type"
    " from (values (9601, 'O', 'П-1', '2025-11-05', 'о переводе в другую группу'),"
    " (9602, 'O', 'П-2', '2025-10-11', 'о переводе в другую группу'),"
    " (9603, 'O', 'П-3', '2025-08-12', 'о переводе в другую группу'),"
    " (9604, 'O', 'П-4', '2025-11-11', 'о переводе в другую группу'),"
    " (9605, 'O', 'П-0', '2025-10-11', 'о переводе в другую группу'), (9606, 'O', 'Пр-9', '2025-11-07', 'о приеме'),"
    " (9607, 'S', 'П-7', '2025-11-08', 'о переводе в другую группу')) v(id, doc, num, day, sub)"
    " join order_sub_type st on st.name = v.sub and st.order_type_id = 3;";

// The texts and keys of a list's items; whether a control is not hidden
// (the form need not be on screen).
inline QStringList items(const QComboBox *C)
{
    QStringList out;
    for (int i = 0; i < C->count(); ++i)
        out << C->itemText(i);
    return out;
}
inline QStringList keys(const QComboBox *C)
{
    QStringList out;
    for (int i = 0; i < C->count(); ++i)
        out << QString::number(C->itemData(i).toLongLong());
    return out;
}
inline bool visible(const QWidget *W)
{
    return !W->isHidden();
}

// The clock the forms read "today" and "now" from.
inline QDate &clockDate()
{
    static QDate date(2025, 11, 10);
    return date;
}
inline QDateTime fixedClock()
{
    return QDateTime(clockDate(), QTime(10, 30));
}

class MovementsTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        clockDate() = QDate(2025, 11, 10);
        xp::setClock(&fixedClock);
        xpApp().GetUserInfo()->Mid = 9509;
        registerLearnersModule(m_modules);
    }
    void TearDown() override
    {
        boxes.reset();
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
                delete f.data();
            }
        xp::setClock(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }

    // The form as a personal file makes it: by class name through the
    // registry, with the request's values; shown, with a driver for its boxes.
    template <class T> T *open(const QString &Name, qint32 Mid, qint32 Id = 0, bool EnrolmentFirst = false,
                                const QDate &MinDate = QDate(2000, 1, 1))
    {
        boxes.reset();
        xp::TFormRequest request;
        request.Name = Name;
        request.KeyValue = Id;
        request.PersonId = Mid;
        request.EnrolmentFirst = EnrolmentFirst;
        if (MinDate.isValid())
            request.MinDate = double(QDate(1899, 12, 30).daysTo(MinDate));
        const xp::TFormEntry *entry = m_modules.FindForm(Name);
        EXPECT_TRUE(entry && entry->Create);
        if (!entry || !entry->Create)
            return nullptr;
        auto *f = qobject_cast<T *>(entry->Create(request));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        boxes = std::make_unique<xp::testing::ModalDriver>();
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static void set(TBufDataset *D, const char *Field, const QVariant &V)
    {
        if (D->State() == dsBrowse)
            D->Edit();
        TField *f = D->FieldByName(QString::fromUtf8(Field));
        if (V.isNull())
            f->Clear();
        else
            f->SetAsVariant(V);
    }
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            out << b.text;
        return out;
    }
    QString q(const QString &Sql) { return scalar(Sql); }

    std::unique_ptr<xp::testing::ModalDriver> boxes;
    xp::TModuleRegistry m_modules;
    QList<QPointer<TxpEditForm>> m_open;
};

} // namespace movements_testing
