/*
 * Lists rooms in a browse form, narrowed by a status filter and by the user's rights. The
 * constructor builds the filter bar, FormCreate works out whether the user is a room
 * administrator, and GetSQL reads both to compose the query. Changing the filter leads to
 * NextButtonClick, which refreshes the list.
 */
#include "xpRoomsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "xpAppUnit.h"
#include "xpLookStatusFilter.h"
#include "xpRoleAccessUnit.h"

// The filter bar is built before FinishLookCreate because GetSQL reads cbStatus without a null
// check.
TxpRoomsLookForm::TxpRoomsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpRoomLookFormUnit"));
    setWindowTitle(QStringLiteral("Элементы УМБ/Аудиторный фонд"));
    const xp::TLookStatusFilter bar =
        xp::AddLookStatusFilter(this, ClientArea(), QStringLiteral("FilterPanel"),
                                {QStringLiteral("Все"), QStringLiteral("Доступен"), QStringLiteral("Недоступен")},
                                [this] { NextButtonClick(); });
    lblStatus = bar.Label;
    cbStatus = bar.Status;
    NextButton = bar.Refresh;
    // Keeps Enter in a dialog from pressing the button.
    NextButton->setAutoDefault(false);
    FinishLookCreate();
    SetTableName(QStringLiteral("rooms"));
    SetKeyField(QStringLiteral("rid"));
}

void TxpRoomsLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("Аудиторный фонд");
    // Only full access to the administrator object, compared without regard to case, lifts the
    // unit restriction in GetSQL.
    RoomAdminMode = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Аудиторный фонд. Администратор"))
                        .compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

void TxpRoomsLookForm::OnDoShow()
{
    AccessObject = QStringLiteral("Аудиторный фонд");
    TxpLookForm::OnDoShow();
}

void TxpRoomsLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
}

void TxpRoomsLookForm::NextButtonClick()
{
    Refresh();
}

void TxpRoomsLookForm::GetSQL(QString &SQL)
{
    // The left joins keep rooms that have no object, unit or type. A null capacity range shows as
    // a blank, and a code outside 0 to 3 shows as its own number. "WHERE 1 = 1" lets each
    // condition below start with AND.
    SQL = QStringLiteral(
        "SELECT r.rid, r.name AS \"Название\", r.short_name AS \"Номер\", rt.name AS \"Тип элемента УМБ\", "
        "rt.purpose AS \"Назначение\", r.floor AS \"Этаж\", "
        "ifnull(nullif(o.short_title,''),o.full_title) AS \"Объект\", "
        "coalesce(nullif(d.shortname,''), d.name) AS \"Подразделение\", "
        "xp_f_get_mid_fio(r.mid,1) AS \"Ответственный\", "
        "CASE coalesce(r.capacity_range,0) WHEN 0 THEN ' ' WHEN 1 THEN 'До 40' WHEN 2 THEN '40-100' "
        "WHEN 3 THEN 'свыше 100' ELSE r.capacity_range::text END AS \"Степень вместимости\", "
        "r.construct_no AS \"Строительный номер\", r.section AS \"Секция\" "
        "FROM rooms r LEFT JOIN training_facilites_objects o ON o.tfoid = r.tfoid "
        "LEFT JOIN vw_divisions d ON d.id = r.div_id LEFT JOIN roomtypes rt ON rt.rtid = r.type "
        "WHERE 1 = 1 ");
    // Indexes follow the order of captions given in the constructor: 0 adds no condition, 1 takes
    // status 1, and 2 takes status 0 or null.
    if (cbStatus->currentIndex() == 1)
        SQL += QStringLiteral(" AND r.status = 1 ");
    else if (cbStatus->currentIndex() == 2)
        SQL += QStringLiteral(" AND coalesce(r.status,0) = 0 ");
    // Other users see rooms with no unit (null or 0) and rooms of units where vw_staff lists them.
    // Without user info mid is 0.
    if (!RoomAdminMode) {
        const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
        SQL += QStringLiteral(" AND (coalesce(r.div_id,0) = 0 OR r.div_id IN (SELECT depid FROM vw_staff WHERE mid = ")
               + QString::number(mid) + QStringLiteral(")) ");
    }
    // Added last, since the conditions must precede ORDER BY.
    SQL += QStringLiteral("ORDER BY r.floor, r.Name, r.short_name");
}
