-- Report templates; a report's name is its key for rights and look-ups.
CREATE TABLE xp_report (
  xp_rpt_id serial PRIMARY KEY,
  name character varying(255),
  category character varying(255),
  "Order" integer,
  enabled integer DEFAULT 1,
  isconsolidated integer DEFAULT 0,
  isuserreport integer DEFAULT 0,
  key_table character varying(100),
  templatearh bytea,
  readonly boolean DEFAULT false,
  whocreate character varying(255),
  whencreate timestamp without time zone DEFAULT now(),
  whochange character varying(255),
  whenchange timestamp without time zone
);

-- The queries of a report; parent_q_id links a detail query to its master.
CREATE TABLE xp_report_query (
  xp_rpt_q_id serial PRIMARY KEY,
  xp_rpt_id integer NOT NULL,
  name character varying(255),
  sql text,
  description text,
  link_field character varying(255),
  parent_q_id integer
);

-- The report centre's favourites: one row per report and user.
CREATE TABLE xp_report_favorites (
  xp_rpt_id integer NOT NULL,
  mid integer NOT NULL,
  CONSTRAINT xp_report_favorites_pair UNIQUE (mid, xp_rpt_id)
);

-- The texts last typed for the centre's reports 60 and 64 (xp_rpt_id is the
-- report's number in the centre's table, not a key of xp_report); shared by
-- all users.
CREATE TABLE xp_report_saves (
  id serial PRIMARY KEY,
  xp_rpt_id integer NOT NULL,
  property_type integer NOT NULL,
  property_value text
);
