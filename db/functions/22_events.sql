-- The names of the groups an event is addressed to, joined by ", ".
CREATE OR REPLACE FUNCTION xp_fget_news_groups_lists(integer) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(g.name, ', ' ORDER BY g.name)
  FROM newsclass nc
  JOIN groupname g ON g.gid = (nc.gid & 268435455)
  WHERE nc.nid = $1 AND coalesce(nc.gtype, 0) = 0
$$;
