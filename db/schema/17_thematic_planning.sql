-- Thematic planning: the topics of a discipline's thematic plan.

CREATE TABLE organizations (
  oid serial PRIMARY KEY,
  cid integer,
  title_index character varying(50),
  title character varying(1024)
);
