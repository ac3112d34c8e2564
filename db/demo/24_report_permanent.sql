-- Signing settings of two reports of the report centre, shared by all users,
-- so that their signing page opens filled and the print shows the approval
-- and the signers: the staff card approved by the head of the directorate
-- and signed by the heads of two departments; the service indicators of the
-- graduates approved by his deputy and signed by a teacher, without the
-- builder's line.
INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder)
SELECT r.xp_rpt_id, pf."Position", p.mid, true, v.hide
  FROM (VALUES ('Карта сотрудника', 'morozov', false),
               ('Сведения по  показателям служебной деятельности', 'kuznetsov', true)) v(report, login, hide)
  JOIN xp_report r ON r.name = v.report
  JOIN people p ON p.login = v.login
  JOIN xp_personal_file pf ON pf.mid = p.mid;
INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signrole, signtype, signreadonly, signpost_text)
SELECT r.xp_rpt_id, pf."Position", p.mid, v.sorting, NULL, 'Подписал', false, pos.name
  FROM (VALUES ('Карта сотрудника', 1, 'ivanova'), ('Карта сотрудника', 2, 'titov'),
               ('Сведения по  показателям служебной деятельности', 1, 'lebedev')) v(report, sorting, login)
  JOIN xp_report r ON r.name = v.report
  JOIN people p ON p.login = v.login
  JOIN xp_personal_file pf ON pf.mid = p.mid
  JOIN positions pos ON pos.pid = pf."Position";
