WITH posts AS (
  SELECT dp.dpid | 268435456 AS id, dp.sdid | 268435456 AS division, dp.mid, dp.rate, coalesce(dp.pos_overlay, false) AS overlay
    FROM division_personnel dp
  UNION ALL
  SELECT cp.cpid | 536870912, cp.cid | 536870912, cp.mid, cp.rate, coalesce(cp.pos_overlay, false)
    FROM cathedra_personnel cp
  UNION ALL
  SELECT fp.fpid, fp.facultyid, fp.mid, fp.rate, coalesce(fp.pos_overlay, false)
    FROM faculty_personnel fp)
SELECT pf.xp_pf_id AS "Идентификатор", p.mid AS "Персональный идентификатор", pf."ShedulingName" AS "Имя в расписании",
       pf.militarypersonalnumber AS "Личный номер", pf.workstatus AS "Статус",
       mp.id AS "Код должности", mp.rate AS "Cтавка", mp.division AS "Код подразделения",
       op.rate AS "Cтавка по совмещению", op.division AS "Код подразделения совмещаемой должности",
       op.id AS "Код совмещаемой должности", cat.name AS "Категория", ol.name AS "Уровень подготовки",
       CASE WHEN pf.edu_military THEN 'военное' ELSE 'гражданское' END AS "Образование",
       ef.name AS "Форма образования", m.name AS "Военная специальность", m.mpid AS "Код военной специальности",
       dg.code AS "Ученая степень (ОКИН)", tt.code AS "Ученое звание (ОКИН)",
       ss.code AS "Научная специальность", pf.science_field AS "Отрасль науки", pf.registrationdate AS "Дата регистрации",
       pf.totalyears AS "Общий стаж на момент поступления",
       st.ped_before AS "Педагогический стаж на момент поступления",
       st.sciped_before AS "Научно-педагогический стаж на момент поступления",
       st.ped_all AS "Пед.стаж", pf.employername AS "Организации Тирса", pf."EducationLevel" AS "Уровень образования",
       pf.educationprofile AS "Профиль образования", pf."EducationalInstitutionName" AS "Образовательное учреждение",
       pf."GraduationDate" AS "Дата окончания", pf."GraduationCertificateNumber" AS "Номер документа об образовании",
       pf.documenttype AS "Тип удостоверения личности", pf.documentseria AS "Серия паспорта",
       pf.documentnumber AS "Номер паспорта", pf.documentwhogive AS "Наименование органа выдавшего паспорт",
       coalesce(pf.passportissuedate, pf.documentwhengive) AS "Дата выдачи паспорта",
       pf."PassportIssuerEntityCode" AS "Код подразделения выдавшего паспорт",
       pf."MilDocType" AS "Документ воинского учета", pf.mildocseries AS "Серия ДВУ", pf."MilDocNumber" AS "Номер ДВУ",
       pf.mildocissuedate AS "Дата выдачи ДВУ", pf.mildocissuerentityname AS "Орган выдачи ДВУ",
       pf.mildocexpiredate AS "Дата окончания ДВУ", pf."MilPersIdentityType" AS "Удостоверение военнослужащего",
       pf."MilPersIdentitySeries" AS "Серия УВ", pf."MilPersIdentityNumber" AS "Номер УВ",
       pf."MilPersIdentityIssueDate" AS "Дата выдачи УВ",
       pf."MilPersIdentityIssuerEntityName" AS "Наименование органа выдавшего УВ",
       pf."MilPersIdentityExpireDate" AS "Дата окончания УВ", pf.passportseria AS "Серия загранпаспорта",
       pf.passportnumber AS "Номер загранпаспорта", pf.passportdate AS "Срок загранпаспорта",
       pf.contractnumber AS "Номер договора", pf.entrancedate AS "Дата договора",
       pf.contractendprikaz AS "Номер приказа о расторжении", pf.contractenddate AS "Дата приказа о расторжении",
       pf.contractendosnovanie AS "Основание расторжения", pf.vus AS "ВУС", ef.code AS "Форма образования (ОКИН)"
  FROM people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
  LEFT JOIN LATERAL (SELECT x.* FROM posts x WHERE x.mid = p.mid AND NOT x.overlay ORDER BY x.id LIMIT 1) mp ON true
  LEFT JOIN LATERAL (SELECT x.* FROM posts x WHERE x.mid = p.mid AND x.overlay ORDER BY x.id LIMIT 1) op ON true
  LEFT JOIN c_svo_category_personal cat ON cat.id = pf.category
  LEFT JOIN c_officer_level ol ON ol.id = pf."OfficerTrainingLevelID"
  LEFT JOIN okin ef ON ef.idokin = pf.edu_form
  LEFT JOIN militaryprofession m ON m.mpid = pf.specialisationid
  LEFT JOIN academicdegree ad ON ad.agid = pf."AcademicDegree"
  LEFT JOIN okin dg ON dg.idokin = ad.idokin
  LEFT JOIN academictitle at ON at.atid = pf."AcademicTitle"
  LEFT JOIN okin tt ON tt.idokin = at.idokin
  LEFT JOIN svo_codes ss ON ss.id = pf.sciencespecialization
  LEFT JOIN LATERAL (
    SELECT (sum(s.dateendstag - s.datebeginstag) FILTER (WHERE s.isped <> 0 AND s.datebeginstag < pf.entrancedate) / 365)::integer AS ped_before,
           (sum(s.dateendstag - s.datebeginstag) FILTER (WHERE s.ispedscience <> 0 AND s.datebeginstag < pf.entrancedate) / 365)::integer AS sciped_before,
           (sum(s.dateendstag - s.datebeginstag) FILTER (WHERE s.isped <> 0) / 365)::integer AS ped_all
      FROM xp_teacher_stag s WHERE s.mid = p.mid) st ON true
  LEFT JOIN positions pos ON pos.pid = pf."Position"
  LEFT JOIN military_rank r ON r.id_mil_rank = pf."MilitaryRank"
 WHERE coalesce(p.login, '') <> 'qdm'
   AND EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid AND t.cid = -1)
