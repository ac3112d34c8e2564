SELECT m.id AS "Идентификатор", m.mid AS "Идентификатор участника мероприятий", p.lastname AS "Фамилия",
       p.firstname AS "Имя", p.patronymic AS "Отчество", n.date AS "Дата создания записи",
       n.date AS "Дата последнего изменения записи",
       xp_f_get_mid_fio(n.mid, 1) AS "Пользователь, произведший последнее изменение"
  FROM newsmembers m
  JOIN news2 n ON n.nid = m.nid
  JOIN people p ON p.mid = m.mid
 WHERE n.date::date BETWEEN {BeginDate} AND {EndDate}
