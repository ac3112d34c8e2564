SELECT d.dis_id AS "Идентификатор", extract(year FROM d.begdate)::integer AS "Год", d.title AS "Тема диссертации",
       d.problems AS "Проблематика", d.direction AS "Направление исследований", d.begdate AS "Дата начала",
       d.enddate AS "Дата окончания", d.type AS "Вид диссертации", d.plandefensedate AS "Планируемая дата защиты",
       d.rejectionreason AS "Причина отклонения", p.lastname AS "Фамилия", p.firstname AS "Имя",
       p.patronymic AS "Отчество", ad.name AS "Ученая степень", at.name AS "Ученое звание",
       d.dissertationcouncil AS "Диссертационный совет", d.dissertationstate AS "Состояние диссертации",
       d.isincludedinprospectiveplan AS "Включен в перспективный план", d.isincludedinannualplan AS "Включен в годовой план",
       d.ispreviouslygraduated AS "Ранее окончил докторантуру или адъюнктуру", d.topic AS "Вид адъюнктуры-докторантуры",
       d.isincludedbyorder AS "Включен приказом начальника ВУЗ", d.unscheduleddefensereason AS "Причина внеплановой защиты",
       pf.whencreate AS "Дата создания записи", pf.whenchange AS "Дата последнего изменения записи",
       xp_f_get_mid_fio(pf.whochange_mid, 1) AS "Пользователь, произведший последнее изменение"
  FROM dissertations d
  LEFT JOIN people p ON p.mid = d.mid
  LEFT JOIN xp_personal_file pf ON pf.mid = d.mid
  LEFT JOIN academicdegree ad ON ad.agid = pf."AcademicDegree"
  LEFT JOIN academictitle at ON at.atid = pf."AcademicTitle"
 WHERE coalesce(d.enddate, d.begdate) >= {BeginDate} AND d.begdate <= {EndDate}
