SELECT a.id AS "Идентификатор должности", p.name AS "Название должности", p.main_position_code AS "Код должности",
       l.name AS "Уровень подготовки", a.tariff AS "Тарифный разряд", r.name AS "Звание", a.vus AS "ВУС",
       a.rate AS "Ставка", NOT coalesce(a.pos_overlay, false) AS "Основная должность",
       a.division AS "Идентификатор подразделения", p.shortname AS "Сокращенное название",
       a.date AS "Дата назначения", a.mid AS "Персональный идентификатор",
       CASE p.civil_or_military WHEN 1 THEN 'вс' WHEN 2 THEN 'гп' END AS "Признак вс/гп"
  FROM (SELECT dp.dpid | 268435456 AS id, dp.sdid | 268435456 AS division, dp.positionid, dp.mid, dp.date, dp.rate,
               dp.pos_overlay, dp.military_rank, dp.vus, dp.tariff, dp.c_officer_level
          FROM division_personnel dp
        UNION ALL
        SELECT cp.cpid | 536870912, cp.cid | 536870912, cp.positionid, cp.mid, cp.date, cp.rate,
               cp.pos_overlay, cp.military_rank, cp.vus, cp.tariff, cp.c_officer_level
          FROM cathedra_personnel cp
        UNION ALL
        SELECT fp.fpid, fp.facultyid, fp.positionid, fp.mid, fp.date, fp.rate,
               fp.pos_overlay, fp.military_rank, fp.vus, fp.tariff, fp.c_officer_level
          FROM faculty_personnel fp) a
  JOIN vw_divisions d ON d.id = a.division
  LEFT JOIN positions p ON p.pid = a.positionid
  LEFT JOIN c_officer_level l ON l.id = coalesce(a.c_officer_level, p.c_officer_level)
  LEFT JOIN military_rank r ON r.id_mil_rank = coalesce(a.military_rank, p.military_rank)
