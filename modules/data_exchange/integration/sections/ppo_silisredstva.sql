SELECT n.nid AS "Идентификатор", n.title AS "Тема мероприятия",
       (SELECT count(*) FROM newsmembers m WHERE m.nid = n.nid)::integer AS "Количество участников",
       n.date AS "Дата начала", n.dend AS "Дата окончания",
       (SELECT pf.xp_pf_id FROM newsteachers t JOIN xp_personal_file pf ON pf.mid = t.mid
         WHERE t.nid = n.nid ORDER BY t.id LIMIT 1) AS "Кто выделяет средства",
       n.date AS "Дата создания записи", n.date AS "Дата последнего изменения записи",
       xp_f_get_mid_fio(n.mid, 1) AS "Пользователь, произведший последнее изменение"
  FROM news2 n
  LEFT JOIN people p ON p.mid = n.mid
 WHERE EXISTS (SELECT 1 FROM newsteachers t WHERE t.nid = n.nid)
   AND n.date::date BETWEEN {BeginDate} AND {EndDate}
