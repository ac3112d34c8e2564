#pragma once

// The staff rows the staff-frame tests of the personnel module and of the
// unit forms share, as the programs' own SQL.

#include "VarUtils.h"
#include "xpDataModuleUnit.h"

#include <QString>
#include <QVariant>

namespace xp::testing {

// Two divisions: 9301 with a main row and its part, an orphan part, a vacant
// slot without a rate and a second slot of the head; 9302 with one head.
// New slots take keys above the fixture's.
inline const char *const DivisionStaffFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник отдела', 1), "
    "(9102, 'Инженер', 0), (9103, 'Техник', 0), (9104, 'Диспетчер', 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Титов', 'Павел', 'Сергеевич');"
    "INSERT INTO xp_personal_file (mid, workstatus, track_qualify_update) VALUES (9201, 'Работает', 1), "
    "(9202, 'Работает', 0), (9203, 'Работает', 0);"
    "INSERT INTO struct_divisions (sdid, divisionname, status) VALUES (9301, 'Отдел кадров', 0), "
    "(9302, 'Отдел связи', 0);"
    "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, rate, pos_overlay, "
    "pos_overlay_type, code, code2) VALUES "
    "(9401, NULL, 9301, 9101, 9201, '2024-09-01', 100, false, NULL, '010', '01'), "
    "(9402, NULL, 9301, 9102, 9202, '2023-02-15', 100, false, NULL, '030', NULL), "
    "(9403, 9402, 9301, 9102, 9203, NULL, 50, true, 0, NULL, NULL), "
    "(9404, 9499, 9301, 9103, 0, NULL, 100, false, NULL, NULL, NULL), "
    "(9405, NULL, 9301, 9103, NULL, NULL, NULL, false, NULL, NULL, NULL), "
    "(9407, NULL, 9301, 9104, 9201, NULL, 50, false, NULL, '040', NULL), "
    "(9406, NULL, 9302, 9101, 9203, NULL, 100, false, NULL, '010', NULL);"
    "SELECT setval('division_personnel_dpid_seq', 9500);";

// The deputies' week and orders: a week of March 2030 (Monday the 4th) in
// which the holder Ершова (9202) teaches on Monday, Tuesday, Wednesday
// (periods 2 and 3) and Friday and Морозов (9201) on Wednesday's period 3;
// two orders of substitution of the personnel orders (sub-kind '21'), 9981
// "15" of 20.02.2030 and 9982 "16" of 27.02.2030.
inline const char *const DeputyWeekAndOrders =
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) "
    "VALUES (9901, 'Неделя 10', '2030-03-04', '2030-03-10', 9901);"
    "INSERT INTO groupname (gid, name) VALUES (9961, 'СВ-21');"
    "INSERT INTO courses (cid, title) VALUES (9971, 'Тактика'), (9972, 'Связь');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, extra_periods, gid, cid, teacher_mid) VALUES "
    "(9951, 9901, 1, 1, '{}', 9961, 9971, ARRAY[9202]), "
    "(9952, 9901, 2, 1, '{}', 9961, 9971, ARRAY[9202]), "
    "(9953, 9901, 3, 2, ARRAY[3], 9961, 9971, ARRAY[9202]), "
    "(9954, 9901, 5, 1, '{}', 9961, 9971, ARRAY[9202]), "
    "(9955, 9901, 3, 3, '{}', 9961, 9972, ARRAY[9201]);"
    "INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type) "
    "SELECT v.id, 'O', v.num, v.d::date, 'Начальника института', 29, st.order_sub_type "
    "FROM (VALUES (9981, '15', '2030-02-20'), (9982, '16', '2030-02-27')) v(id, num, d) "
    "JOIN order_sub_type st ON st.order_type_id = 29 AND st.code = '21';";

// The stored staff of a division as dpid:rate:person, by key.
inline QString DivisionStaffRows(qint32 Owner)
{
    return QStringLiteral("SELECT string_agg(dpid || ':' || coalesce(rate, 0) || ':' || coalesce(mid, 0), ',' ORDER BY "
                          "dpid) FROM division_personnel WHERE sdid = %1")
        .arg(Owner);
}

// A value of the staff frame's work tables, read in the data module's own
// session; "" for null.
inline QString workValue(TxpDataModule &Dm, const QString &Sql)
{
    QVariant v;
    Dm.GetValueFromSQL(v, Sql);
    return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
}

// dpid:main:person:position:rate of the division staff work table's rows,
// by key.
inline QString workRows(TxpDataModule &Dm)
{
    return workValue(Dm, QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, "
                                        "-1), positionid, coalesce(rate, -1)), ',' ORDER BY dpid) FROM "
                                        "tmp_division_personnel"));
}

} // namespace xp::testing
