-- The names of the study groups an event is addressed to (links of kind 3),
-- joined by ", ".
CREATE OR REPLACE FUNCTION xp_fget_news_groups_lists(integer) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(g.name, ', ' ORDER BY g.name)
  FROM newsclass nc
  JOIN groupname g ON g.gid = (nc.gid & 268435455)
  WHERE nc.nid = $1 AND nc.gtype = 3
$$;

-- The groups and units that may take part in an event, as the temporary
-- table tmp_EventUsers of the session: GroupID the encoded key, owner_group
-- the parent's (faculties and units without an owner: 0), name, and
-- UsedInEvent the number of the event's links to the key. Faculties, the
-- structural divisions under their owners, the cathedras under their
-- faculties and the study groups of the current school year (not
-- graduated) under their cathedras; a group the event links stays listed
-- even when it is no more current, so that a save keeps the link.
CREATE OR REPLACE FUNCTION qdm_fill_event_players(p_nid integer) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v_year integer := coalesce(xp_fget_cur_school_year(now()), 0);
BEGIN
  DROP TABLE IF EXISTS tmp_EventUsers;
  CREATE TEMPORARY TABLE tmp_EventUsers (
    GroupID integer,
    owner_group integer,
    name character varying(255),
    UsedInEvent integer
  );
  INSERT INTO tmp_EventUsers (GroupID, owner_group, name)
  SELECT f.idfaculty, 0, f.faculty FROM faculty f
  UNION ALL
  SELECT sd.sdid | 268435456, coalesce(sd.f_owner, 0), sd.divisionname FROM struct_divisions sd
  UNION ALL
  SELECT c.idcathedra | 536870912, coalesce(c.faculty, 0), c.cathedra FROM cathedras c
  UNION ALL
  SELECT g.gid | 805306368, CASE WHEN coalesce(g.idcathedra, 0) > 0 THEN g.idcathedra | 536870912 ELSE 0 END,
         coalesce(nullif(xp_fget_group_fullname(g.gid, v_year), ''), g.name)
    FROM groupname g
   WHERE (coalesce(g.active, true) AND xp_fget_group_fullname(g.gid, v_year) <> ''
          AND NOT EXISTS (SELECT 1 FROM school_year y
                           WHERE y.xp_key = g.yeargraduation AND y.enddate < now()::date))
      OR EXISTS (SELECT 1 FROM newsclass nc WHERE nc.nid = p_nid AND nc.gid = g.gid | 805306368);
  UPDATE tmp_EventUsers u
     SET UsedInEvent = (SELECT count(*) FROM newsclass nc WHERE nc.nid = p_nid AND nc.gid = u.GroupID);
END
$$;

-- The responsible persons of an event as one text: its positions, its units
-- (the short name where there is one) and its employees, joined by ", ".
CREATE OR REPLACE FUNCTION qdm_fill_event_responsible(p_nid integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  -- plpgsql: the views are made after the functions.
  RETURN (SELECT string_agg(t.name, ', ' ORDER BY t.ord, t.name)
            FROM (SELECT 0 AS ord, p.name::text AS name
                    FROM newspositions np JOIN positions p ON p.pid = np.positionid
                   WHERE np.nid = p_nid
                  UNION ALL
                  SELECT 1, coalesce(nullif(btrim(d.shortname), ''), d.name)::text
                    FROM newsdivisions nd JOIN vw_divisions d ON d.id = nd.divisionid
                   WHERE nd.nid = p_nid
                  UNION ALL
                  SELECT 2, xp_f_get_mid_fio(nt.mid, 1)
                    FROM newsteachers nt
                   WHERE nt.nid = p_nid) t
           WHERE coalesce(t.name, '') <> '');
END
$$;

-- The events of the printed plan narrowed by their participants, into
-- tmp_event_members (nid): learners of the group (gid > 0), else learners
-- of the listed cathedras' groups and staff of the listed units, else
-- learners of the listed faculties' cathedras and the faculties' planned
-- staff; every event when nothing is listed.
CREATE OR REPLACE FUNCTION qdm_filter_event_members(p_faculties integer[], p_cathedras integer[], p_group integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_event_members;
  CREATE TEMPORARY TABLE tmp_event_members (nid integer);
  IF coalesce(p_group, 0) > 0 THEN
    INSERT INTO tmp_event_members
    SELECT DISTINCT m.nid FROM newsmembers m
      JOIN groupuser gu ON gu.mid = m.mid AND gu.cid = -1 AND gu.gid = p_group;
  ELSIF coalesce(cardinality(p_cathedras), 0) > 0 THEN
    INSERT INTO tmp_event_members
    SELECT m.nid FROM newsmembers m
      JOIN groupuser gu ON gu.mid = m.mid AND gu.cid = -1
      JOIN groupname gn ON gn.gid = gu.gid
     WHERE (gn.idcathedra | 536870912) = ANY (p_cathedras)
    UNION
    SELECT m.nid FROM newsmembers m
      JOIN vw_personnel vp ON vp.mid = m.mid
     WHERE vp.depid = ANY (p_cathedras);
  ELSIF coalesce(cardinality(p_faculties), 0) > 0 THEN
    INSERT INTO tmp_event_members
    SELECT m.nid FROM newsmembers m
      JOIN groupuser gu ON gu.mid = m.mid AND gu.cid = -1
      JOIN groupname gn ON gn.gid = gu.gid
      JOIN cathedras c ON c.idcathedra = gn.idcathedra
     WHERE c.faculty = ANY (p_faculties)
    UNION
    SELECT m.nid FROM newsmembers m
      JOIN vw_personnel vp ON vp.mid = m.mid
     WHERE vp.depid = ANY (p_faculties) AND m.isplan = 1
    UNION
    SELECT m.nid FROM newsmembers m
      JOIN division_personnel dp ON dp.mid = m.mid
     WHERE (dp.sdid | 268435456) = ANY (p_faculties);
  ELSE
    INSERT INTO tmp_event_members SELECT nid FROM news2;
  END IF;
END
$$;

-- The rows of the printed plan "План-календарь" into tmp_event_report: the
-- level's events of the period among tmp_event_members, narrowed by the
-- responsible units, position and employee (0 or an empty list: any), with
-- their when-text, place, participants and responsible persons. The
-- faculty, cathedra and group arguments are those of the members filter.
CREATE OR REPLACE FUNCTION qdm_fill_event_report(p_from date, p_to date, p_faculties integer[], p_cathedras integer[],
                                                 p_group integer, p_divisions integer[], p_position integer,
                                                 p_employee integer, p_level integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  IF to_regclass('pg_temp.tmp_event_members') IS NULL THEN
    PERFORM qdm_filter_event_members(p_faculties, p_cathedras, p_group);
  END IF;
  DROP TABLE IF EXISTS tmp_event_report;
  CREATE TEMPORARY TABLE tmp_event_report AS
  SELECT row_number() OVER (ORDER BY nw."date", nw.nid)::integer AS num, nw.nid, nw."date" AS event_date,
         CASE nw.show & 12
           WHEN 4 THEN 'с ' || to_char(nw."date", 'DD.MM.YYYY') || ' по ' || to_char(nw.dend, 'DD.MM.YYYY')
                       || ' ежедневно с ' || to_char(nw."date", 'HH24:MI') || ' до ' || to_char(nw.dend, 'HH24:MI')
           WHEN 8 THEN 'с ' || to_char(nw."date", 'DD.MM.YYYY') || ' по ' || to_char(nw.dend, 'DD.MM.YYYY')
                       || ' еженедельно с ' || to_char(nw."date", 'HH24:MI') || ' до ' || to_char(nw.dend, 'HH24:MI')
           ELSE CASE WHEN nw."date"::date = nw.dend::date
                     THEN to_char(nw."date", 'DD.MM.YYYY') || ' с ' || to_char(nw."date", 'HH24:MI') || ' до ' || to_char(nw.dend, 'HH24:MI')
                     ELSE 'с ' || to_char(nw."date", 'DD.MM.YYYY HH24:MI') || ' по ' || to_char(nw.dend, 'DD.MM.YYYY HH24:MI') END
         END AS event_when,
         nw.title::text AS title, nw.author::text AS place,
         (SELECT string_agg(x.title, ', ' ORDER BY x.sortkey, x.title)
            FROM (SELECT DISTINCT '0.' || vd.kind AS sortkey, coalesce(vd.shortname, vd.name)::text AS title
                    FROM newsmembers nm JOIN vw_all_staff vas ON nm.mid = vas.mid JOIN vw_divisions vd ON vas.depid = vd.id
                   WHERE nm.nid = nw.nid
                  UNION
                  SELECT DISTINCT '1', gn.name::text
                    FROM newsmembers nm JOIN groupuser gu ON nm.mid = gu.mid JOIN groupname gn ON gu.gid = gn.gid
                   WHERE nm.nid = nw.nid) x
           WHERE x.title IS NOT NULL) AS members,
         qdm_fill_event_responsible(nw.nid) AS responsible
    FROM news2 nw
   WHERE coalesce(nw.author, '') <> '-~home~-'
     AND nw.ev_type_id = p_level
     -- The bounds of the plan's view: strictly inside the period's days.
     AND nw."date" < p_to + time '23:59:59'
     AND nw.dend > p_from::timestamp
     AND nw.nid IN (SELECT t.nid FROM tmp_event_members t)
     AND (coalesce(cardinality(p_divisions), 0) = 0
          OR EXISTS (SELECT 1 FROM newsdivisions nd WHERE nd.nid = nw.nid AND nd.divisionid = ANY (p_divisions)))
     AND (coalesce(p_position, 0) = 0
          OR EXISTS (SELECT 1 FROM newspositions np WHERE np.nid = nw.nid AND np.positionid = p_position))
     AND (coalesce(p_employee, 0) = 0
          OR EXISTS (SELECT 1 FROM newsteachers nt WHERE nt.nid = nw.nid AND nt.mid = p_employee));
END
$$;
