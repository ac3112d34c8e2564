SELECT a.xp_key AS "Идентификатор", a.child_lastname AS "Фамилия", a.child_firstname AS "Имя", a.child_midname AS "Отчество",
       a.doc_sent_date AS "Дата поступления личного дела", td.training_direct_id AS "Специальность",
       ed."EduForm" AS "Форма обучения", a.basis_of_learning AS "Основа обучения",
       coalesce(a.whenarrived IS NOT NULL, false) AS "Прибыл для поступления",
       coalesce(a.included_in_competition_list, 0) <> 0 AS "Включен в конкурсный список",
       coalesce(a.allowed_to_surrender, 0) <> 0 AS "Допущен к сдаче", a.reason_for_refusal AS "Причина отказа в допуске",
       a.reason_for_not_arriving AS "Причина неприбытия", a.causefailureid AS "Причина отказа в приеме",
       gu.gid AS "Идентификатор учебной группы", gu.gid IS NOT NULL AS "Зачислен",
       a.army_position AS "С какой должности поступил на обучение", a.phis_pod AS "ФП", a.vvk AS "ВВК", a.gpp AS "ГПП",
       a.grade_avg AS "Средний балл", a.child_birth AS "Дата рождения", a.child_military_number AS "Личный номер"
  FROM xp_applicant a
  LEFT JOIN militaryprofession m ON m.mpid = a."MilitaryProfession"
  LEFT JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id
  LEFT JOIN training_directions td ON td.training_direct_id = coalesce(a.training_direct, ed.training_direct_id)
  LEFT JOIN LATERAL (SELECT u.gid FROM xp_personal_file pf JOIN groupuser u ON u.mid = pf.mid AND u.cid = -1
                      JOIN groupname g ON g.gid = u.gid
                     WHERE pf.applicantid = a.xp_key ORDER BY u.id LIMIT 1) gu ON true
