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
