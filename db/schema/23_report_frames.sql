-- Signers of reports and documents.
-- One row per report template (report = xp_report.xp_rpt_id): the approver
-- and whether the approval line and the builder's footer are printed.
CREATE TABLE xp_report_sign_settings (
  xp_report_sign_settings serial PRIMARY KEY,
  report integer,
  acceptpost integer,
  acceptmid integer,
  isaccepted boolean DEFAULT false,
  hidebuilder boolean DEFAULT false,
  signmid integer,
  sign_statement_mid integer
);
-- The signer rows of a report template (report = xp_report.xp_rpt_id);
-- signpost_text is the post text shown when the row was saved.
CREATE TABLE xp_report_signatures (
  id serial PRIMARY KEY,
  report integer,
  signpost integer,
  signmid integer,
  sorting integer DEFAULT 0,
  signrole text,
  signtype text,
  signreadonly boolean DEFAULT false,
  signpost_text text
);
-- Free values of a report per user: the signature blocks, the title and
-- the like (report_id = xp_report.xp_rpt_id); one value per key.
CREATE TABLE xp_report_signatures_new (
  id serial PRIMARY KEY,
  report_id integer,
  sign_name character varying(255),
  sign_title character varying(255),
  sign_value text,
  user_mid integer
);
CREATE UNIQUE INDEX xp_report_signatures_new_key
  ON xp_report_signatures_new (report_id, sign_name, sign_title, user_mid);
CREATE TABLE document_signing (
  id serial PRIMARY KEY,
  document character varying(255),
  sign_mid integer
);
-- Changeable coefficients of computed reports by group, formula and name;
-- a coefficient without a row has the default its code gives.
CREATE TABLE calc_rates (
  id serial PRIMARY KEY,
  calc_group integer,
  formula integer,
  name character varying(255),
  hint text,
  value double precision
);
-- Numbered rules printed with documents, per report kind (report_type);
-- num is the rule's number within its kind.
CREATE TABLE report_rules (
  id serial PRIMARY KEY,
  report_type integer,
  num integer,
  rule text,
  long_rule text
);
