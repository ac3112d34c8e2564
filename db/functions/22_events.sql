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
