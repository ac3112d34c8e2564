-- The reports on applicants: the commissariat departments that sent the
-- 2027 intake's applicants, with the commissariats, districts, regions,
-- postal addresses, arrival days and parents of those applicants, so that
-- the summons, the order to arrive and the letters find candidates; the
-- unfit applicant gets the committee's refusal. The foreign citizen came on
-- no commissariat's referral. The applicants themselves are the admission
-- demo's. Keys 51xxx.
INSERT INTO xp_clients (idclient, name, shortname, is_commisariat, commisariat) VALUES
  (51111, 'Отдел военного комиссариата города Москвы по Центральному округу', 'ОВК ЦАО', true, 1),
  (51112, 'Отдел военного комиссариата Новосибирской области по Ленинскому району', 'ОВК Ленинского р-на', true, 3);

UPDATE xp_applicant a
   SET f_milstruct = v.dept, commissariat = v.mc, district = v.md, subject = v.subj, post_addr = v.addr,
       whenarrived = make_date(c.y + 1, 7, v.arrive), father_lastname = v.fln, father_firstname = v.ffn,
       father_midname = v.fmn, father_work = v.fwork, mother_lastname = v.mln, mother_firstname = v.mfn,
       mother_midname = v.mmn, mother_work = v.mwork
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c,
       (VALUES (1, 51111, 1, 1, 1, 'г. Москва, ул. Пятницкая, д. 12, кв. 4', 1, 'Иванов', 'Сергей', 'Петрович',
                'ПАО «Мосэнерго»', 'Иванова', 'Ирина', 'Сергеевна', 'ГБОУ «Школа № 1234»'),
               (2, 51111, 1, 1, 1, 'г. Москва, Ленинский пр., д. 40, кв. 18', 1, NULL, NULL, NULL, NULL, 'Петрова',
                'Елена', 'Викторовна', 'ООО «Связьинформ»'),
               (3, 51112, 3, 4, 3, 'г. Новосибирск, ул. Станиславского, д. 8', 2, 'Козлов', 'Игорь', 'Романович',
                'в/ч 22222', NULL, NULL, NULL, NULL),
               (5, 51112, 3, 4, 3, 'г. Новосибирск, ул. Блюхера, д. 15, кв. 7', 2, NULL, NULL, NULL, NULL, NULL, NULL,
                NULL, NULL),
               (6, 51111, 1, 1, 1, 'г. Москва, ул. Лесная, д. 3, кв. 51', 1, 'Николаев', 'Павел', 'Андреевич',
                'АО «Мосгаз»', 'Николаева', 'Татьяна', 'Ивановна', 'ГБУЗ «ГКБ № 15»'))
         v(id, dept, mc, md, subj, addr, arrive, fln, ffn, fmn, fwork, mln, mfn, mmn, mwork)
 WHERE a.xp_key = v.id AND a.studyyear = 4;

UPDATE xp_applicant SET CauseFailureID = 801, causefailure = 'Не годен по состоянию здоровья'
 WHERE xp_key = 5 AND vvk = 'Не годен';
