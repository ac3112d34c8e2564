-- Roles and access rights, the login register, the security and file-access
-- logs, the login checks and the institution-wide options.

-- A role. EnableLogon: members may start the program; is_sec_admin and type
-- 'adminb' mark security administrators; sdid: divisions of the role.
CREATE TABLE permission_groups (
  pmid serial PRIMARY KEY,
  name character varying(255) NOT NULL,
  enablelogon integer DEFAULT 0,
  is_sec_admin integer DEFAULT 0,
  is_admin integer DEFAULT 0,
  type character varying(50),
  sdid integer[]
);

-- Membership of a person in a role.
CREATE TABLE permission2mid (
  pmid integer NOT NULL,
  mid integer NOT NULL,
  PRIMARY KEY (pmid, mid)
);
CREATE INDEX permission2mid_mid_idx ON permission2mid (mid);

-- Access sections. parent 0 marks a top section; other rows are objects of
-- the section named by parent. tablename binds a section to a table;
-- admin_access names a second section whose "Полный" is required as well.
CREATE TABLE xp_access_rasdel (
  xp_key serial PRIMARY KEY,
  name character varying(255) NOT NULL,
  parent integer DEFAULT 0,
  tablename character varying(100),
  admin_access integer
);
CREATE INDEX xp_access_rasdel_parent_idx ON xp_access_rasdel (parent);

-- A level ('Нет', 'Чтение', 'Полный') granted to a role on a section; the
-- report (section 21), organisation (207) or school year (337) names the object.
CREATE TABLE xp_access (
  role integer NOT NULL,
  rasdel integer NOT NULL,
  value character varying(50) DEFAULT 'Нет',
  report_id integer,
  org_id integer,
  syid integer
);
CREATE INDEX xp_access_role_idx ON xp_access (role, rasdel);

-- Organisations of the consolidated installation; in organisation-rights
-- mode their names are the objects of access section 207.
CREATE TABLE xp_organizations (
  idorganization serial PRIMARY KEY,
  orgname character varying(255),
  orgdbname character varying(100)
);

-- One row per login of the desktop client, the web client or the updater.
CREATE TABLE xp_Login_Register (
  xp_key serial PRIMARY KEY,
  subsystem character varying(100),
  login character varying(255),
  mid integer,
  isparent integer DEFAULT 0,
  dateenter timestamp without time zone DEFAULT now(),
  isweb integer DEFAULT 0,
  computername character varying(255),
  version character varying(50),
  authentificate_method integer,
  frommac character varying(50)
);
CREATE INDEX xp_login_register_mid_idx ON xp_Login_Register (mid, dateenter);

-- Security events (issue_type 1 failed login, 3 address not allowed,
-- 4 protection tools missing, 5 security administrator's password changed,
-- 6 blocked after repeated failures). Never holds a password.
CREATE TABLE security_log (
  id serial PRIMARY KEY,
  issue_time timestamp without time zone DEFAULT now(),
  fromip character varying(50),
  mid integer,
  username character varying(255),
  computername character varying(255),
  subsystem character varying(100),
  version character varying(50),
  issue_type integer,
  messagetype character varying(255),
  message text,
  frommac character varying(50)
);
CREATE INDEX security_log_username_idx ON security_log (username, issue_time);

-- File operations of the client (action_type 1 upload, 2 download or view,
-- 3 deletion).
CREATE TABLE user_action_log (
  id serial PRIMARY KEY,
  action_time timestamp without time zone DEFAULT now(),
  login character varying(255),
  mid integer,
  action_source character varying(100),
  version character varying(50),
  action_type integer,
  action_info text,
  description text,
  hash character varying(64),
  address character varying(255),
  login_register integer,
  macaddress character varying(50)
);
CREATE INDEX user_action_log_time_idx ON user_action_log (action_time);

-- Client addresses allowed to log in; a NULL part matches any value.
CREATE TABLE ip_white_list (
  id serial PRIMARY KEY,
  ip1 smallint,
  ip2 smallint,
  ip3 smallint,
  ip4 smallint,
  comment text,
  mid integer
);

-- Registry keys that must exist on a workstation, checked in id order.
CREATE TABLE security_check_register (
  id serial PRIMARY KEY,
  message text,
  "registerKey" text
);

-- Institution-wide settings. value holds the UTF-8 bytes of a text or the
-- bytes of a picture; names are compared exactly.
CREATE TABLE options (
  name character varying(255) PRIMARY KEY,
  value bytea
);

-- Cameras of the rooms.
CREATE TABLE xp_video_config (
  camid serial PRIMARY KEY,
  rid integer,
  stream character varying(1024),
  description character varying(255),
  enabled integer DEFAULT 1,
  ios_url character varying(1024),
  rtmp_url character varying(1024)
);

-- The information resources of the learning environment's start page.
CREATE TABLE ios_links (
  id serial PRIMARY KEY,
  title character varying(255),
  link character varying(1024),
  icon bytea
);

-- The change log: one row per row change of a logged table, written by the
-- table's change-logging triggers.
CREATE TABLE xp_log (
  idlog serial PRIMARY KEY,
  operation character varying(10),
  tablename character varying(100),
  tablekey character varying(100),
  who character varying(255),
  "When" timestamp without time zone DEFAULT now(),
  description character varying(200),
  "MacAddress" character varying(50)
);
CREATE INDEX xp_log_when_idx ON xp_log ("When");
CREATE INDEX xp_log_tablename_idx ON xp_log (tablename);

-- The logged fields of an inserted or updated row.
CREATE TABLE xp_log_fields (
  idlog integer NOT NULL REFERENCES xp_log (idlog) ON DELETE CASCADE,
  fname character varying(100),
  fold character varying(255),
  fnew character varying(255)
);
CREATE INDEX xp_log_fields_idlog_idx ON xp_log_fields (idlog);

-- Typical role types and the level each recommends per access section; the
-- rights editor raises the rights of roles to them.
CREATE TABLE role_type (
  id serial PRIMARY KEY,
  type_name character varying(255),
  is_active boolean DEFAULT true,
  sorting integer DEFAULT 0
);

CREATE TABLE role_type_access (
  id serial PRIMARY KEY,
  role_type_id integer REFERENCES role_type (id) ON DELETE CASCADE,
  access_rasdel_id integer,
  access_value text
);
