SELECT n.nid AS "Идентификатор", NULL::integer AS "Идентификатор ВУЗ", a.faculty AS "Идентификатор факультета",
       a.course AS "Идентификатор курса", n.title AS "Тема мероприятия", n.message AS "Содержание мероприятия",
       (SELECT count(*) FROM newsmembers m WHERE m.nid = n.nid)::integer AS "Количество участников",
       n.date AS "Дата начала", n.dend AS "Дата окончания", NULL::character varying AS "Место проведения",
       n.date AS "Дата создания записи", n.date AS "Дата последнего изменения записи",
       xp_f_get_mid_fio(n.mid, 1) AS "Пользователь, произведший последнее изменение"
  FROM news2 n
  LEFT JOIN people p ON p.mid = n.mid
  LEFT JOIN LATERAL (SELECT min(g.idfaculty) AS faculty, min(sy.number) AS course
                       FROM newsmembers m JOIN groupuser u ON u.mid = m.mid AND u.cid = -1
                       JOIN groupname g ON g.gid = u.gid LEFT JOIN studyyears sy ON sy.syid = g.syid
                      WHERE m.nid = n.nid) a ON true
 WHERE n.date::date BETWEEN {BeginDate} AND {EndDate}
