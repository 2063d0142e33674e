unit Unit1;

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,
  StdCtrls;

type
  TForm1 = class(TForm)
    Label1: TLabel;
    Button1: TButton;
    Edit1: TEdit;
    procedure FormCreate(Sender: TObject);
    procedure Button1Click(Sender: TObject);
  private
    { Dichiarazioni private }
    FClic: Integer;
  public
    { Dichiarazioni pubbliche }
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

procedure TForm1.FormCreate(Sender: TObject);
begin
  FClic := 0;
  Label1.Caption := 'Scrivi il tuo nome e premi il pulsante';
  Button1.Caption := '&Saluta';
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  Inc(FClic);
  if Trim(Edit1.Text) = '' then
    Label1.Caption := 'Ciao, sconosciuto!'
  else
    Label1.Caption := 'Ciao, ' + Edit1.Text + '!';
  Caption := Format('Saluti: %d', [FClic]);
end;

end.
