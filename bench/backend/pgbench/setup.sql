-- One account with coins for each pgbench client (up to 256).
INSERT INTO accounts (player_id, custom_id, created_at, last_login)
  SELECT 'pgbench-' || i, 'pgbench-' || i, 1, 1 FROM generate_series(0, 255) i ON CONFLICT DO NOTHING;
INSERT INTO currency (player_id, code, balance)
  SELECT 'pgbench-' || i, 'CN', 0 FROM generate_series(0, 255) i ON CONFLICT DO NOTHING;
